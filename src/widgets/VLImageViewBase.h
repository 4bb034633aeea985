#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

// What the program's image views share: a picture shown centred in the view, scaled down to fit
// when it is larger, inside an optional frame.
class VLImageViewBase : public QWidget
{
    Q_OBJECT

public:
    enum class FrameStyle {
        None, // no frame; the picture may use the whole view
        GrayBezel, // a sunken frame around the picture
    };

    explicit VLImageViewBase(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    FrameStyle imageFrameStyle() const { return m_frameStyle; }

    void setImage(const QImage &image);
    void setImageFrameStyle(FrameStyle style);

protected:
    void paintEvent(QPaintEvent *event) override;

    // The frame, then the picture.
    void drawImageView(QPainter &painter);
    void drawFrame(QPainter &painter);
    void drawImage(QPainter &painter, const QImage &image);

    // The part of the view inside the frame.
    QRect contentRect() const;

private:
    QImage m_image;
    FrameStyle m_frameStyle = FrameStyle::None;
};
