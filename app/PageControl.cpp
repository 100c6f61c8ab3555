#include "PageControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The slanted style's colours; the selected tab takes its page's colour.
constexpr QColor LineColor(0x9A, 0x9A, 0x9A);
constexpr QColor TabColor(0xE2, 0xE2, 0xE2);
constexpr QColor HoverColor(0xDD, 0xEA, 0xF8);
constexpr QColor HoverLineColor(0x7A, 0xA4, 0xD6);
constexpr int Slant = 12; // the cut of the tab's top-left corner
constexpr int ImageLeft = 12; // where the 16 x 16 picture starts
constexpr int CaptionLeft = 36; // where the caption starts

QPainterPath tabOutline(const QRectF &r)
{
    // Half-pixel insets put 1-px lines on whole pixels at any scale.
    QPainterPath path;
    path.moveTo(r.left() + 0.5, r.bottom() - 0.5);
    path.lineTo(r.left() + 0.5, r.top() + Slant);
    path.lineTo(r.left() + Slant, r.top() + 0.5);
    path.lineTo(r.right(), r.top() + 0.5);
    path.lineTo(r.right(), r.bottom() - 0.5);
    path.closeSubpath();
    return path;
}

} // namespace

TSlantedTabBar::TSlantedTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setShape(QTabBar::RoundedWest);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setIconSize({ 16, 16 });
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // The bar's own scroll buttons never show here; they must not sit in the
    // window's focus chain either.
    const auto buttons = findChildren<QToolButton *>();
    for (QToolButton *button : buttons)
        button->setFocusPolicy(Qt::NoFocus);
}

QSize TSlantedTabBar::tabSizeHint(int) const
{
    return TabSize;
}

QSize TSlantedTabBar::minimumTabSizeHint(int) const
{
    return TabSize;
}

void TSlantedTabBar::setHovered(int index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    update();
}

void TSlantedTabBar::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(tabAt(event->position().toPoint()));
    QTabBar::mouseMoveEvent(event);
}

void TSlantedTabBar::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QTabBar::leaveEvent(event);
}

void TSlantedTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor pageColor = palette().color(QPalette::Button);
    const int selected = currentIndex();

    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        const bool isSelected = i == selected;
        const bool isHovered = i == m_hovered && !isSelected;
        const QRectF shape(r);
        const QPainterPath outline = tabOutline(shape);
        p.setBrush(isSelected ? pageColor : isHovered ? HoverColor : TabColor);
        p.setPen(Qt::NoPen);
        p.drawPath(outline);

        // The edge facing the pages is the pages' border, which the page
        // control draws and opens beside the selected tab.
        QPainterPath edge;
        edge.moveTo(shape.right(), shape.top() + 0.5);
        edge.lineTo(shape.left() + Slant, shape.top() + 0.5);
        edge.lineTo(shape.left() + 0.5, shape.top() + Slant);
        edge.lineTo(shape.left() + 0.5, shape.bottom() - 0.5);
        edge.lineTo(shape.right(), shape.bottom() - 0.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(isHovered ? HoverLineColor : LineColor, 1));
        p.drawPath(edge);

        const QSize iconSz = iconSize();
        const QIcon icon = tabIcon(i);
        if (!icon.isNull()) {
            const QRect iconRect(
                r.left() + ImageLeft, r.top() + (r.height() - iconSz.height()) / 2, iconSz.width(), iconSz.height());
            icon.paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        }
        const QRect textRect(r.left() + CaptionLeft, r.top(), r.width() - CaptionLeft - 4, r.height());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tabText(i));
    }
}

TPageControl::TPageControl(const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_tabs(new TSlantedTabBar(this))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(name);
    m_tabs->setObjectName(name + u"Abas"_s);
    m_pages->setObjectName(name + u"Paginas"_s);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        update(); // the border opens beside the new tab
        Q_EMIT activePageChanged(index);
    });

    // Shortcuts rather than key presses: a drop-down list would take Ctrl+Tab
    // as a search for a tab character. Ctrl+Shift+Tab also catches the
    // Ctrl+Shift+Backtab that X11 sends.
    const std::pair<QKeySequence, int> steps[] = {
        { QKeySequence(Qt::CTRL | Qt::Key_Tab), 1 },
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1 },
    };
    for (const auto &[keys, step] : steps) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            const int n = pageCount();
            if (n > 1)
                setActivePageIndex((activePageIndex() + step + n) % n);
        });
    }
}

void TPageControl::addPage(QWidget *page, const QString &caption, const QIcon &icon)
{
    // The tab bar follows the stack: adding the first tab selects it, and the
    // page has to be there by then.
    m_pages->addWidget(page);
    m_tabs->addTab(icon, caption);
    placeParts();
}

void TPageControl::placeParts()
{
    // The tab bar gets just the room of its tabs: styles centre tabs in a
    // longer bar, and the design stacks them from the top.
    const QSize tab = TSlantedTabBar::TabSize;
    m_tabs->setGeometry(0, 0, tab.width(), tab.height() * m_tabs->count());
    m_pages->setGeometry(TabColumnWidth, 0, qMax(0, width() - TabColumnWidth), height());
}

void TPageControl::resizeEvent(QResizeEvent *event)
{
    placeParts();
    QWidget::resizeEvent(event);
}

void TPageControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int lineX = TabColumnWidth - 1;
    const int selected = m_tabs->currentIndex();
    const QRect sel = selected >= 0 ? m_tabs->tabRect(selected) : QRect();
    p.fillRect(lineX, 0, 1, height(), LineColor);
    if (!sel.isNull())
        p.fillRect(lineX, sel.top() + 1, 1, sel.height() - 2, palette().color(QPalette::Button));
}

int TPageControl::pageCount() const
{
    return m_pages->count();
}

QWidget *TPageControl::page(int index) const
{
    return m_pages->widget(index);
}

QWidget *TPageControl::activePage() const
{
    return m_pages->currentWidget();
}

void TPageControl::setActivePage(QWidget *page)
{
    const int index = m_pages->indexOf(page);
    if (index >= 0)
        setActivePageIndex(index);
}

int TPageControl::activePageIndex() const
{
    return m_tabs->currentIndex();
}

void TPageControl::setActivePageIndex(int index)
{
    m_tabs->setCurrentIndex(index);
}
