#pragma once

#include <QColor>
#include <QWidget>

// A plain rectangle of one colour: no border, no caption. Without a colour of
// its own it shows the parent's face colour.
class TPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit TPanel(const QString &name, QWidget *parent, const QColor &color = {});
    Q_DISABLE_COPY_MOVE(TPanel)

    QColor color() const;
    void setColor(const QColor &color);
};
