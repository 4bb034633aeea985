/*
 * Turns a rating value into a star image: the number is read and clamped, then looked up in a
 * per-process cache that renders the SVG resource on first use.
 */
#include "foundation/VLRatingValueTransformer.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>

#include "platform/VLBundle.h"

namespace {

constexpr qlonglong highestRating = 5;

QImage renderedRating(qlonglong rating)
{
    // A missing or broken resource gives a null image, which the transformer turns into an invalid
    // variant.
    QSvgRenderer renderer(VLBundle::dataForResource(QStringLiteral("ratings/%1").arg(rating), QStringLiteral("svg")));
    if (!renderer.isValid())
        return {};
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, so they are cleared before the stars are painted
    // over them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Drawn once each; views show them over and over.
const QImage &ratingImage(qlonglong rating)
{
    static std::array<QImage, highestRating + 1> images;
    // Kept apart from the images so that a rating whose picture failed to load, and is null, is
    // not tried again.
    static std::array<bool, highestRating + 1> drawn {};
    if (!drawn.at(rating)) {
        images.at(rating) = renderedRating(rating);
        drawn.at(rating) = true;
    }
    return images.at(rating);
}

} // namespace

QVariant VLRatingValueTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<qlonglong> rating = value.isValid() ? integerValue(value) : 0;
    if (!rating)
        return unexpectedValue("Value (%@) does not respond to -integerValue.", value);
    // The clamp keeps the index inside the cache's arrays: 7 shows as 5, -2 as 0.
    const QImage &image = ratingImage(std::clamp(*rating, qlonglong(0), highestRating));
    return image.isNull() ? QVariant() : QVariant(image);
}

QMetaType VLRatingValueTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QImage>();
}
