#include "WindowExposure.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Follows one window from its show to its first exposure, then queues the
// action and goes. A child of the window, so that it goes with it.
class ExposureWatcher final : public QObject
{
public:
    ExposureWatcher(QWidget *window, QObject *context, std::function<void()> action)
        : QObject(window)
        , m_window(window)
        , m_context(context)
        , m_action(std::move(action))
    {
        if (QWindow *handle = window->windowHandle(); handle && window->isVisible())
            watch(handle);
        else
            window->installEventFilter(this); // for its show, which makes the handle
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            if (QWindow *handle = m_window->windowHandle())
                watch(handle);
        } else if (event->type() == QEvent::Expose && watched == m_window->windowHandle()
            && m_window->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            // Queued: the window paints for this exposure before the action runs.
            queue();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWindow *handle)
    {
        if (handle->isExposed())
            queue();
        else
            handle->installEventFilter(this);
    }

    void queue()
    {
        if (m_context)
            QMetaObject::invokeMethod(m_context, std::move(m_action), Qt::QueuedConnection);
        deleteLater();
    }

    QWidget *m_window;
    QPointer<QObject> m_context;
    std::function<void()> m_action;
};

} // namespace

void whenOnScreen(QWidget *window, QObject *context, std::function<void()> action)
{
    new ExposureWatcher(window, context, std::move(action));
}
