/*
 * Rethrows a captured exception to map it to text: VelmoError's own text, a fixed sentence for
 * bad_alloc, what() as UTF-8, or a generic sentence.
 */
#include "ExceptionText.h"

#include "VelmoError.h"

#include <new>

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VelmoError &velmo) {
        return velmo.text();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Memória insuficiente.");
    } catch (const std::exception &standard) {
        return QString::fromUtf8(standard.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}
