#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

// The values of the tag cloud in one painted view: each value is drawn as a tag button (a pill that
// is on or off) at the frame its owner gives it, and a click on its frame turns it on or off. One
// widget for all values, so that a type with tens of thousands of values is laid out and drawn in
// time; only the values in the exposed area are drawn.
class VLTagCloudView : public QWidget
{
    Q_OBJECT

public:
    struct Tag
    {
        QString title;
        QFont font;
        // In this view's coordinates; the values of a line share their bottom edge.
        QRectF frame;
        bool on = false;
        // Drawn in place of the title when set (a rating's stars).
        QImage picture;
    };

    explicit VLTagCloudView(QWidget *parent = nullptr);

    const QList<Tag> &tags() const { return m_tags; }
    // The value whose frame holds the point; -1 for none.
    int tagAt(const QPointF &point) const;
    // The colour of a value's title in the current look.
    static QColor titleColor(bool on);

    // The tags in flow order: line by line from the top, each line from the left.
    void setTags(const QList<Tag> &tags);
    void setFrames(const QList<QRectF> &frames);
    void setOn(int index, bool on);

Q_SIGNALS:
    // A click turned the value on or off; its state is already the new one.
    void tagClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The first value whose line reaches down to y or below.
    qsizetype firstTagReaching(qreal y) const;

    QList<Tag> m_tags;
    qreal m_tallest = 0;
    int m_pressed = -1;
};
