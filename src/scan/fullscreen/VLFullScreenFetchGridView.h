#pragma once

#include <QHash>
#include <QRectF>

#include "scan/fullscreen/VLTextMeasure.h"
#include "widgets/VLFetchGridView.h"

// The fetch grid at full-screen size: a header row of capsules with the site names and a row of
// capsules per attribute, each labelled with the attribute's name, on a dark rounded background.
// Found is drawn solid, pending faint and not found fainter. The names of each kind share one font
// size, the largest (from 50 down to 9) at which they all fit their cells.
class VLFullScreenFetchGridView : public VLFetchGridView
{
    Q_OBJECT

public:
    static constexpr int largestNameSize = 50;
    static constexpr int smallestNameSize = 9;

    // Where everything goes in a drawing rectangle, in the view's coordinates.
    struct Layout
    {
        qreal cellWidth = 0;
        qreal cellHeight = 0;
        // The grid's origin: the margins that centre the cells, on whole pixels.
        qreal x0 = 0;
        qreal y0 = 0;
        int rowNameSize = largestNameSize;
        int columnNameSize = largestNameSize;
        bool rowNamesFit = true;
        bool columnNamesFit = true;
        // Each name's height at its kind's final size.
        QHash<QString, qreal> rowNameHeights;
        QHash<QString, qreal> columnNameHeights;

        // The header capsule of a column and the capsule of an attribute row's column; row 0 is
        // the first attribute, under the header.
        QRectF headerRect(const QRectF &drawingRect, quint64 column) const;
        QRectF cellRect(const QRectF &drawingRect, quint64 row, quint64 column) const;
        // Where a name of the height is drawn in its capsule: centred when all names of its kind
        // fit, else moved by a quarter of the difference.
        QRectF textRect(const QRectF &capsule, qreal nameHeight, bool allFit) const;
    };

    explicit VLFullScreenFetchGridView(QWidget *parent = nullptr);

    Layout layoutForRect(const QRectF &drawingRect);

    qreal heightForString(const QString &text, const QFont &font, qreal width, const QFont &attributesFont)
    {
        return m_measure.heightForString(text, font, width, attributesFont);
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The shared size of the names, lowered from the largest size until each fits the cell height
    // or the smallest size is reached; the height of each name at that size.
    int sizeNames(
        const QStringList &names, qreal cellWidth, qreal cellHeight, bool &allFit, QHash<QString, qreal> &heights);

    VLTextMeasure m_measure;
};
