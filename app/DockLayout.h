#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>

// Places its widgets the way the window designs describe them: each one is
// docked to a side of what is left of the parent (or fills the rest), inside
// its own margins. Top edges are taken first, then bottom, left, right, and
// the rest last; within one side, in the order the widgets were added. A
// hidden widget takes no room.
class TDockLayout final : public QLayout
{
    Q_OBJECT

public:
    enum class Dock : quint8 { Top, Bottom, Left, Right, Fill };

    explicit TDockLayout(QWidget *parent = nullptr);
    ~TDockLayout() override;
    Q_DISABLE_COPY_MOVE(TDockLayout)

    // The docking layout of `widget`, made on first use.
    static TDockLayout *of(QWidget *widget);

    // extent: the height of a top or bottom widget, the width of a left or
    // right one; -1 takes it from the widget's size hint (a label as wide as
    // its text). Ignored for Fill.
    void addDocked(QWidget *widget, Dock dock, const QMargins &margins, int extent = -1);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    struct Entry
    {
        QLayoutItem *item;
        Dock dock;
        QMargins margins;
        int extent;
    };

    int extentOf(const Entry &entry) const;

    QList<Entry> m_entries;
};
