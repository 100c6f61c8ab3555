#pragma once

#include "VelmoError.h"

#include <QString>
#include <QWidget>

#include <type_traits>
#include <variant>

// The tables that build a window name, per row, the member that receives the
// built control (a pointer to it, one of the variant's types). Stores the
// control there; a control of another type than the member is a fault of the
// table, reported with the control's name.
template <typename... Members> void storeControl(const std::variant<Members...> &slot, QWidget *control)
{
    using namespace Qt::StringLiterals;
    std::visit(
        [control](auto **member) {
            using Target = std::remove_pointer_t<std::remove_reference_t<decltype(*member)>>;
            *member = qobject_cast<Target *>(control);
            if (!*member)
                throw VelmoError(u"O campo %1 não é do tipo que a tabela indica."_s.arg(control->objectName()));
        },
        slot);
}
