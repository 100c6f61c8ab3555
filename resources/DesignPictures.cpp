#include "DesignPictures.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An icon drawn from one of the resources' SVG pictures, the way Qt's SVG
// icon engine draws it, but read only when it is first drawn: a window makes
// many icons that are never shown (its actions' images), and reading every
// picture up front would slow its start.
class PictureIconEngine final : public QIconEngine
{
public:
    explicit PictureIconEngine(const QString &name)
        : m_name(name)
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Pictures never change, so every icon of the same picture shares
        // what was drawn.
        const QString key = u"velmo_picture_%1_%2x%3_%4_%5"_s.arg(m_name)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode))
                                .arg(int(state));
        QPixmap pm;
        if (QPixmapCache::find(key, &pm))
            return pm;
        if (!m_renderer)
            m_renderer = std::make_unique<QSvgRenderer>(picturePath(m_name));
        if (!m_renderer->isValid())
            return pm;
        QSize actual = m_renderer->defaultSize();
        if (!actual.isNull())
            actual.scale(size, Qt::KeepAspectRatio);
        if (actual.isEmpty())
            return QPixmap();
        QImage image(actual, QImage::Format_ARGB32_Premultiplied);
        image.fill(0x00000000);
        QPainter painter(&image);
        m_renderer->render(&painter);
        painter.end();
        pm = QPixmap::fromImage(image);
        // The picture has one form; the style derives the others (disabled,
        // selected) from it.
        if (mode != QIcon::Normal) {
            if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
                QStyleOption option(0);
                option.palette = QGuiApplication::palette();
                const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &option);
                if (!generated.isNull())
                    pm = generated;
            }
        }
        if (!pm.isNull())
            QPixmapCache::insert(key, pm);
        return pm;
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap pm = pixmap(size, mode, state);
        return pm.isNull() ? QSize() : pm.size();
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize pixmapSize = rect.size();
        if (painter->device())
            pixmapSize *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(pixmapSize, mode, state));
    }

    bool isNull() override { return !QFile::exists(picturePath(m_name)); }
    QString key() const override { return u"svg"_s; }
    QIconEngine *clone() const override { return new PictureIconEngine(m_name); }

private:
    QString m_name;
    std::unique_ptr<QSvgRenderer> m_renderer; // read at the first drawing
};

} // namespace

QString picturePath(const QString &name)
{
    return u":/pictures/%1.svg"_s.arg(name);
}

QPixmap renderPicture(const QString &name, const QSize &size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(picturePath(name));
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon pictureIcon(const QString &name)
{
    return QIcon(new PictureIconEngine(name));
}
