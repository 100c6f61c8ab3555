/*
 * Implements the docking layout. Each widget is kept in m_entries together with its side, margins
 * and extent. setGeometry cuts the parent rectangle in five passes (top, bottom, left, right,
 * fill), and each docked entry takes a strip off what remains. minimumSize adds up those strips
 * plus the largest fill minimum, and sizeHint returns the same size. The layout owns its layout
 * items and deletes them on destruction, while takeAt hands an item over to the caller.
 */
#include "DockLayout.h"

#include <QWidget>

TDockLayout::TDockLayout(QWidget *parent)
    : QLayout(parent)
{
    // Zero margins and spacing leave each entry's own margins as the only gaps between widgets.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TDockLayout::~TDockLayout()
{
    // Items removed through takeAt are gone from m_entries, so they are not deleted here.
    for (const Entry &entry : std::as_const(m_entries))
        delete entry.item;
}

TDockLayout *TDockLayout::of(QWidget *widget)
{
    // A widget with no layout gets a new one, which the QLayout(parent) constructor installs on
    // it.
    if (auto *docks = qobject_cast<TDockLayout *>(widget->layout()))
        return docks;
    return new TDockLayout(widget);
}

void TDockLayout::addDocked(QWidget *widget, Dock dock, const QMargins &margins, int extent)
{
    // addChildWidget reparents the widget to the layout's parent widget before it is placed.
    addChildWidget(widget);
    m_entries.append({ new QWidgetItem(widget), dock, margins, extent });
    // Invalidating makes the next layout pass place the new entry.
    invalidate();
}

void TDockLayout::addItem(QLayoutItem *item)
{
    // Reached through QLayout::addWidget: such a widget fills the rest.
    m_entries.append({ item, Dock::Fill, {}, -1 });
}

QLayoutItem *TDockLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem *TDockLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    return m_entries.takeAt(index).item;
}

int TDockLayout::count() const
{
    return int(m_entries.size());
}

int TDockLayout::extentOf(const Entry &entry) const
{
    // An explicit extent wins; -1 falls back to the size hint's width for a left or right dock and
    // its height otherwise.
    if (entry.extent >= 0)
        return entry.extent;
    const QSize hint = entry.item->sizeHint();
    return entry.dock == Dock::Left || entry.dock == Dock::Right ? hint.width() : hint.height();
}

void TDockLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    int left = rect.left();
    int top = rect.top();
    // For example, a rect at x 0 with width 200 has right() 199, so right becomes 200 and a width
    // is simply right minus left.
    int right = rect.right() + 1; // exclusive edges keep the arithmetic plain
    int bottom = rect.bottom() + 1;

    // The pass order sets precedence: top strips span the full width, while left strips span only
    // the height left between the top and bottom strips.
    for (Dock pass : { Dock::Top, Dock::Bottom, Dock::Left, Dock::Right, Dock::Fill }) {
        for (const Entry &e : std::as_const(m_entries)) {
            // An empty item, such as a hidden widget, is skipped and takes no room.
            if (e.dock != pass || e.item->isEmpty())
                continue;
            const QMargins &m = e.margins;
            const int extent = extentOf(e);
            QRect r;
            switch (pass) {
            case Dock::Top:
                // Example: with left 0, right 200, margins 20/5/20/1 and extent 17, the rect is
                // 160×17 at (20,5), and top moves down by 5+17+1 = 23.
                r = QRect(left + m.left(), top + m.top(), right - left - m.left() - m.right(), extent);
                top += m.top() + extent + m.bottom();
                break;
            case Dock::Bottom:
                r = QRect(left + m.left(), bottom - m.bottom() - extent, right - left - m.left() - m.right(), extent);
                bottom -= m.top() + extent + m.bottom();
                break;
            case Dock::Left:
                r = QRect(left + m.left(), top + m.top(), extent, bottom - top - m.top() - m.bottom());
                left += m.left() + extent + m.right();
                break;
            case Dock::Right:
                r = QRect(right - m.right() - extent, top + m.top(), extent, bottom - top - m.top() - m.bottom());
                right -= m.left() + extent + m.right();
                break;
            case Dock::Fill:
                // Fill takes what is left inside its margins; the -1 turns the exclusive edges
                // back into QRect's inclusive bottom-right corner.
                r = QRect(
                    QPoint(left + m.left(), top + m.top()), QPoint(right - m.right() - 1, bottom - m.bottom() - 1));
                break;
            }
            // A parent too small for its docked children shrinks them to nothing
            // rather than giving them negative sizes.
            r.setWidth(qMax(0, r.width()));
            r.setHeight(qMax(0, r.height()));
            // The design's size wins over the widget's own size policy.
            if (QWidget *w = e.item->widget())
                w->setGeometry(r);
            else
                e.item->setGeometry(r);
        }
    }
}

QSize TDockLayout::minimumSize() const
{
    // What the docked sides need; a scroll box uses this to decide whether
    // its content fits.
    int width = 0;
    int height = 0;
    int fillWidth = 0;
    int fillHeight = 0;
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.item->isEmpty())
            continue;
        const QMargins &m = e.margins;
        switch (e.dock) {
        case Dock::Top:
        case Dock::Bottom:
            // Every top or bottom strip adds its whole height, margins included.
            height += m.top() + extentOf(e) + m.bottom();
            break;
        case Dock::Left:
        case Dock::Right:
            width += m.left() + extentOf(e) + m.right();
            break;
        case Dock::Fill: {
            const QSize min = e.item->minimumSize();
            // Fill entries share one area, so only the largest of their minimums counts, not their
            // sum.
            fillWidth = qMax(fillWidth, min.width() + m.left() + m.right());
            fillHeight = qMax(fillHeight, min.height() + m.top() + m.bottom());
            break;
        }
        }
    }
    // The fill area sits beside all left and right strips and between all top and bottom ones, so
    // the two parts add.
    return { width + fillWidth, height + fillHeight };
}

QSize TDockLayout::sizeHint() const
{
    // The preferred size equals the minimum, so the layout never asks for more room than its
    // strips need.
    return minimumSize();
}
