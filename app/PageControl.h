#pragma once

#include <QIcon>
#include <QString>
#include <QTabBar>
#include <QWidget>

class QStackedWidget;

// The tab column of the page control: tabs of a fixed size one under the
// other, each lying horizontally with its picture before the caption, drawn in
// the slanted style. The selected tab is joined to the page; the one under the
// pointer is lit.
class TSlantedTabBar final : public QTabBar
{
    Q_OBJECT

public:
    static constexpr QSize TabSize{ 130, 35 };

    explicit TSlantedTabBar(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TSlantedTabBar)

    int hoveredTab() const { return m_hovered; }

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(int index);

    int m_hovered = -1;
};

// A page control: the tab column on the left, the pages to its right, one
// shown at a time. The column's last pixel is the pages' left border, open
// where the selected tab joins its page. Ctrl+Tab and Ctrl+Shift+Tab move to the next and the
// previous page from anywhere inside it.
class TPageControl final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TabColumnWidth = TSlantedTabBar::TabSize.width() + 1;

    explicit TPageControl(const QString &name, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TPageControl)

    void addPage(QWidget *page, const QString &caption, const QIcon &icon);
    int pageCount() const;
    QWidget *page(int index) const;

    QWidget *activePage() const;
    void setActivePage(QWidget *page);
    int activePageIndex() const;
    void setActivePageIndex(int index);

    TSlantedTabBar *tabBar() const { return m_tabs; }

Q_SIGNALS:
    void activePageChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeParts();

    TSlantedTabBar *m_tabs;
    QStackedWidget *m_pages;
};
