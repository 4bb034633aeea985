#pragma once

#include <QImage>
#include <QWidget>

#include "scan/fullscreen/VLTextMeasure.h"

// The cover and title of the item just added, large, on the full-screen mode's black: the cover in
// a slot at the left with its reflection below, the title in the rest of the view at the largest
// size that fits its height. Transparent where it has neither.
class VLFullScreenDetailView : public QWidget
{
    Q_OBJECT

public:
    // The first size the title is tried at, and where its growth starts.
    static constexpr int smallestTitleSize = 9;

    explicit VLFullScreenDetailView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    QString text() const { return m_text; }
    // The title's size for the view's present height; smallestTitleSize - 1 when it does not fit
    // even at the smallest size.
    int titleFontSize();
    // Where the title is drawn: right of the cover box, over the view's whole height.
    QRectF textRect() const;

    void setImage(const QImage &image);
    void setText(const QString &text);

    qreal heightForString(const QString &text, const QFont &font, qreal width, const QFont &attributesFont)
    {
        return m_measure.heightForString(text, font, width, attributesFont);
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QImage m_reflection;
    QString m_text;
    VLTextMeasure m_measure;
};
