#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QWidget>

// The strip of the covers added so far, newest leftmost, each in a slot as wide as the strip is
// high with its reflection below; an item without a cover shows a dashed frame. The strip keeps
// only as many covers as it can show across its width, each scaled down to its slot: a long
// scanning session would otherwise hold every full-size cover it ever saw.
class VLFullScreenHistoryView : public QWidget
{
    Q_OBJECT

public:
    explicit VLFullScreenHistoryView(QWidget *parent = nullptr);

    // The covers kept, oldest first, each as it is drawn; a null image stands for an item without
    // a cover.
    QList<QImage> images() const;
    // The original size of each kept cover, oldest first; an empty size for the placeholders.
    QList<QSize> originalSizes() const;
    // How many slots the strip shows across its width (at least one).
    qsizetype capacity() const;

    // Appends the cover, or a placeholder for a null image, and drops the oldest entries that no
    // longer fit.
    void addImage(const QImage &image);
    void setImages(const QList<QImage> &images);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Entry
    {
        QImage cover;
        QImage reflection;
        QSize originalSize;
    };

    void dropHidden();

    QList<Entry> m_entries;
};
