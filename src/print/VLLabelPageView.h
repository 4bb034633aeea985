#pragma once

#include <QList>
#include <QRectF>
#include <QVariantMap>
#include <QWidget>

// The preview of a whole sheet of labels: the paper with its grid, the positions labels will fill
// shaded and numbered from 1. A click (or a drag) picks the first position to fill; a double click
// switches between filling row by row and column by column.
class VLLabelPageView : public QWidget
{
    Q_OBJECT

public:
    explicit VLLabelPageView(QWidget *parent = nullptr);

    QVariantMap labelDictionary() const { return m_labelDictionary; }
    qint64 startIndex() const { return m_startIndex; }
    // Set: row by row; clear: column by column.
    bool startIndexFlag() const { return m_startIndexFlag; }

    void setLabelDictionary(const QVariantMap &labelDictionary);
    void setStartIndex(qint64 startIndex);
    void setStartIndexFlag(bool startIndexFlag);

    // The paper drawn in an area of that size: as tall as the area when the page is taller than
    // wide, else as wide, centred the other way.
    QRectF pageRect(const QSizeF &area) const;
    // The cells of the positions 0, 1, ... in fill order, in an area of that size; none without a
    // usable template.
    QList<QRectF> cellRects(const QSizeF &area) const;
    // Makes the position of the cell under the point the start position; a point in no cell leaves
    // it as it was. Redraws either way.
    void handleMouseAtPoint(const QPointF &point);

Q_SIGNALS:
    void startIndexChanged(qint64 startIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QVariantMap m_labelDictionary;
    qint64 m_startIndex = 0;
    bool m_startIndexFlag = false;
};
