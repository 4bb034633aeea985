/*
 * Turns a name into a picture by parsing its SVG once and rendering it for each size and pixel
 * ratio, with both results kept in caches shared by the whole process. A finished picture is
 * looked for first, and the drawing is fetched only on a miss. The caches take no lock, so calls
 * must not run at the same time on several threads.
 */
#include "widgets/VLNamedImages.h"

#include <QCache>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

#include "platform/VLBundle.h"

namespace {

// Rendered pictures kept at most, counted in kilobytes.
constexpr qsizetype imageCacheKilobytes = 8 * 1024;

struct ImageCaches
{
    // One parsed drawing per name; nullptr remembers a name without one.
    QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    QCache<QString, QImage> images {imageCacheKilobytes};
};

ImageCaches &caches()
{
    static ImageCaches shared;
    return shared;
}

// Names are plain file names, so that no name reaches a resource outside the images folder.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\'));
}

QSvgRenderer *rendererForName(const QString &name)
{
    ImageCaches &state = caches();
    const auto found = state.renderers.constFind(name);
    if (found != state.renderers.constEnd())
        return found->get();
    std::shared_ptr<QSvgRenderer> renderer;
    if (isPlainName(name)) {
        const QByteArray data = VLBundle::dataForResource(QStringLiteral("images/") + name, QStringLiteral("svg"));
        if (!data.isEmpty()) {
            renderer = std::make_shared<QSvgRenderer>(data);
            if (!renderer->isValid())
                renderer.reset();
        }
    }
    // Failures are stored as well, so a refused, missing or unreadable drawing is looked up once
    // and then answered from the map.
    state.renderers.insert(name, renderer);
    // The map keeps ownership and its entries are not removed, so callers may use the pointer but
    // must not delete it.
    return renderer.get();
}

} // namespace

QImage VLNamedImages::image(const QString &name, const QSize &size, qreal devicePixelRatio)
{
    // Written as a negated comparison so that a NaN ratio is refused too.
    if (size.isEmpty() || !(devicePixelRatio > 0))
        return {};
    const QString key
        = QStringLiteral("%1|%2x%3|%4").arg(name).arg(size.width()).arg(size.height()).arg(devicePixelRatio);
    ImageCaches &state = caches();
    if (const QImage *cached = state.images.object(key))
        return *cached;
    QSvgRenderer *renderer = rendererForName(name);
    if (!renderer)
        return {};
    // Rounds up so that no part of a pixel is lost: a width of 15 at ratio 1.25 is 18.75, so 19
    // pixels.
    const QSize pixels(
        int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
    auto rendered = std::make_unique<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
    rendered->fill(Qt::transparent);
    {
        QPainter painter(rendered.get());
        painter.setRenderHint(QPainter::Antialiasing);
        renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    // Set after painting, because a painter on an image with a ratio works in logical units and
    // would draw the pixel-sized target twice too large at ratio 2.
    rendered->setDevicePixelRatio(devicePixelRatio);
    // Copied first, since the cache takes ownership and deletes a picture at once if its cost
    // exceeds the limit. The copy shares the pixels. A 64 by 64 picture has 16384 bytes and costs
    // 16; one below a kilobyte still costs 1.
    const QImage result = *rendered;
    state.images.insert(key, rendered.release(), qMax(qsizetype(1), result.sizeInBytes() / 1024));
    return result;
}

QSize VLNamedImages::naturalSize(const QString &name)
{
    const QSvgRenderer *renderer = rendererForName(name);
    return renderer ? renderer->defaultSize() : QSize();
}

void VLNamedImages::draw(QPainter &painter, const QString &name, const QRect &rect)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QImage picture = image(name, rect.size(), ratio);
    if (!picture.isNull())
        painter.drawImage(rect, picture);
}
