/*
 * Turns the mouse's place across the view into a star rating. Pressing and dragging change only
 * the picture, so it can differ from m_rating until release stores the rating and posts the
 * notification. Ratings set from code post nothing.
 */
#include "widgets/VLImageView.h"

#include <QMouseEvent>
#include <algorithm>

#include "foundation/VLRatingValueTransformer.h"
#include "platform/VLNotificationCenter.h"

VLImageView::VLImageView(QWidget *parent)
    : VLImageViewBase(parent)
{
    const VLRatingValueTransformer ratingPictures;
    QList<QImage> pictures;
    for (qint64 rating = 0; rating <= highestRating; ++rating)
        pictures.append(ratingPictures.transformedValue(rating).value<QImage>());
    m_images = pictures;
    // Needs m_images filled, as it shows its picture from there.
    setRating(0);
}

void VLImageView::setRating(qint64 rating)
{
    m_rating = std::clamp(rating, qint64(0), highestRating);
    showRating(m_rating);
}

void VLImageView::setImages(const QList<QImage> &images)
{
    m_images = images;
    // Goes back to the stored rating, which ends a preview in progress.
    showRating(m_rating);
}

void VLImageView::setImageForXValue(qreal x)
{
    showRating(ratingForXValue(x));
}

void VLImageView::setRatingForXValue(qreal x)
{
    setRating(ratingForXValue(x));
}

void VLImageView::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        VLImageViewBase::mousePressEvent(event);
        return;
    }
    setImageForXValue(event->position().x());
}

void VLImageView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries no button of its own, so the held buttons are tested.
    if (!isEnabled() || !(event->buttons() & Qt::LeftButton)) {
        VLImageViewBase::mouseMoveEvent(event);
        return;
    }
    setImageForXValue(event->position().x());
}

void VLImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        VLImageViewBase::mouseReleaseEvent(event);
        return;
    }
    // Stored before the post, so observers that read rating() get the new value.
    setRatingForXValue(event->position().x());
    // The click goes on to the views around, as a finished click does, before the rating is told.
    VLImageViewBase::mouseReleaseEvent(event);
    VLNotificationCenter::defaultCenter().post(
        QString::fromLatin1(VLImageViewUpdatedNotification), QVariant::fromValue<QObject *>(this));
}

qint64 VLImageView::ratingForXValue(qreal x) const
{
    const qreal sixth = width() / 6.0;
    // At width 120 a step is 20: x = 20 still gives 0, 21 gives 1 and 101 gives 5. A drag beyond
    // the left edge gives 0, beyond the right 5.
    for (qint64 rating = 0; rating < highestRating; ++rating) {
        if (x <= qreal(rating + 1) * sixth)
            return rating;
    }
    return highestRating;
}

void VLImageView::showRating(qint64 rating)
{
    // QList::value answers a null image for a missing index, so a short list does no harm.
    setImage(m_images.value(rating));
}
