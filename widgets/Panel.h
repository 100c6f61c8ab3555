#pragma once

#include <QColor>
#include <QWidget>

// A plain rectangle of one colour, no caption. Without a colour of its own it
// shows its parent through. With a raised edge it draws the design's 1-pixel
// bevel: white along the top and left, grey along the bottom and right.
class TPanel final : public QWidget
{
    Q_OBJECT

public:
    enum class Edge { None, Raised };

    explicit TPanel(const QString &name, QWidget *parent, const QColor &color = {}, Edge edge = Edge::None);
    Q_DISABLE_COPY_MOVE(TPanel)

    QColor color() const;
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Edge m_edge;
};
