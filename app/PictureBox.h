#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QSvgRenderer;

// Shows one picture at its own size from the box's top-left corner, clipped
// to the box. The picture is drawn from its vector form at every paint, so it
// stays sharp at any screen density.
class TPictureBox final : public QWidget
{
    Q_OBJECT

public:
    TPictureBox(const QString &name, const QString &picture, const QSize &pictureSize, QWidget *parent);
    Q_DISABLE_COPY_MOVE(TPictureBox)

    QString picture() const { return m_picture; }
    QSize pictureSize() const { return m_pictureSize; }
    QSize sizeHint() const override { return m_pictureSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_picture;
    QSize m_pictureSize;
    QSvgRenderer *m_renderer;
};
