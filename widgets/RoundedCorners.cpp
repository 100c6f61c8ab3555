#include "RoundedCorners.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Both sizes are device pixels, as the window system's rounded regions and
// edit formatting rectangles are: they do not grow on a high-density screen.
constexpr qreal CornerEllipse = 20.0;
constexpr qreal TextInset = 5.0;

QString keeperName()
{
    return u"velmoRoundedOutline"_s;
}

// A rounded rectangle covering the pixels whose centres lie inside it. The
// corner ellipse shrinks to the control's size when the control is smaller.
QRegion roundedRegion(const QSize &size, qreal devicePixelRatio)
{
    const int width = size.width();
    const int height = size.height();
    if (width <= 0 || height <= 0)
        return {};
    const qreal ellipse = CornerEllipse / devicePixelRatio;
    const qreal rx = std::min(ellipse, qreal(width)) / 2;
    const qreal ry = std::min(ellipse, qreal(height)) / 2;

    QRegion region;
    int straightTop = -1;
    for (int y = 0; y < height; ++y) {
        const qreal centreY = y + 0.5;
        qreal intoCorner = 0;
        if (centreY < ry)
            intoCorner = ry - centreY;
        else if (centreY > height - ry)
            intoCorner = centreY - (height - ry);
        if (intoCorner <= 0) {
            if (straightTop < 0)
                straightTop = y;
            continue;
        }
        if (straightTop >= 0) {
            region += QRect(0, straightTop, width, y - straightTop);
            straightTop = -1;
        }
        const qreal t = intoCorner / ry;
        const qreal inset = rx - rx * std::sqrt(std::max<qreal>(0, 1 - t * t));
        const int left = int(std::ceil(inset - 0.5));
        const int right = int(std::floor(width - inset - 0.5));
        if (right >= left)
            region += QRect(left, y, right - left + 1, 1);
    }
    if (straightTop >= 0)
        region += QRect(0, straightTop, width, height - straightTop);
    return region;
}

void applyOutline(QWidget *control)
{
    // The window system's rounded-rectangle region leaves out its right and
    // bottom edges: the last column and row of the control are not shown.
    control->setMask(roundedRegion(control->size() - QSize(1, 1), control->devicePixelRatio()));
    control->update();
}

// Re-cuts the outline whenever the control changes size, so the corners stay
// at the corners.
class OutlineKeeper final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            if (auto *control = qobject_cast<QWidget *>(watched))
                applyOutline(control);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The viewport margins are protected; a using-declaration in a derived class
// makes pointers to them nameable without touching the object's type.
struct ViewportMarginsAccess : QAbstractScrollArea
{
    using QAbstractScrollArea::setViewportMargins;
    using QAbstractScrollArea::viewportMargins;
};

void insetTextArea(QAbstractScrollArea *editor, int inset)
{
    QMargins (QAbstractScrollArea::*margins)() const = &ViewportMarginsAccess::viewportMargins;
    void (QAbstractScrollArea::*setMargins)(const QMargins &) = &ViewportMarginsAccess::setViewportMargins;
    (editor->*setMargins)((editor->*margins)() + QMargins(inset, inset, inset, inset));
    // The band freed around the text belongs to the text area, not to the
    // widget behind the editor.
    editor->setBackgroundRole(QPalette::Base);
    editor->setAutoFillBackground(true);
}

} // namespace

void roundCorners(QWidget *Control)
{
    Q_ASSERT(Control);
    if (!Control)
        return;

    if (qobject_cast<QPlainTextEdit *>(Control) || qobject_cast<QTextEdit *>(Control)) {
        const int inset = std::max(1, qRound(TextInset / Control->devicePixelRatio()));
        insetTextArea(static_cast<QAbstractScrollArea *>(Control), inset);
    }

    if (!Control->findChild<QObject *>(keeperName(), Qt::FindDirectChildrenOnly)) {
        auto *keeper = new OutlineKeeper(Control);
        keeper->setObjectName(keeperName());
        Control->installEventFilter(keeper);
    }
    applyOutline(Control);
}
