#pragma once

#include <QImage>
#include <QList>

#include "widgets/VLImageViewBase.h"

// Posted when the user set a rating with the mouse; the object is the rating view (a QObject
// pointer), no details.
inline constexpr char VLImageViewUpdatedNotification[] = "VLImageViewUpdated";

// The rating view: a picture of 0 to 5 stars. Pressing and dragging across it shows the stars for
// the pointer's place, the width cut in sixths; letting go sets that rating and announces it.
class VLImageView : public VLImageViewBase
{
    Q_OBJECT

public:
    static constexpr qint64 highestRating = 5;

    // Shows the rating pictures of the program's resources at rating 0.
    explicit VLImageView(QWidget *parent = nullptr);

    qint64 rating() const { return m_rating; }
    // One picture per rating, the index the rating.
    QList<QImage> images() const { return m_images; }

    // Limited to 0 to 5; shows that rating's picture.
    void setRating(qint64 rating);
    void setImages(const QList<QImage> &images);

    // Shows the picture for a place across the view, measured from its left edge, without changing
    // the rating.
    void setImageForXValue(qreal x);
    // Sets the rating for a place across the view.
    void setRatingForXValue(qreal x);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qint64 ratingForXValue(qreal x) const;
    void showRating(qint64 rating);

    qint64 m_rating = 0;
    QList<QImage> m_images;
};
