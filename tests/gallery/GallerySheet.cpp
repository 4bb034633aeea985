/*
 * Lays out pictures of one widget as a table and paints them into a single image. Rows are
 * collected first, each with the colours in force when it was added; image() then measures all of
 * them and paints with the same measurements, so header and rows line up. The font, unlike the
 * colours, is read only in image(), so it is the same for the whole sheet.
 */
#include "GallerySheet.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace {

constexpr int margin = 16;
constexpr int gap = 24;

} // namespace

// A zoom below 1 becomes 1, which keeps the later division by it valid and means no enlarged copy.
GallerySheet::GallerySheet(const QString &title, const QStringList &stateTitles, int zoom)
    : m_title(title)
    , m_stateTitles(stateTitles)
    , m_zoom(std::max(1, zoom))
{
}

void GallerySheet::addLook(const QString &lookTitle, const QList<QImage> &statePictures)
{
    // The colours are copied into the row, so a later change of look does not alter rows already
    // added.
    const QPalette palette = QApplication::palette();
    m_rows.append({lookTitle, statePictures, palette.color(QPalette::Window), palette.color(QPalette::WindowText)});
}

QImage GallerySheet::image() const
{
    const QFontMetrics metrics(QApplication::font());
    const int lineHeight = metrics.height();
    int labelWidth = 0;
    for (const Row &row : m_rows)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(row.title));

    // Each column is as wide as its title or its widest picture.
    QList<int> columnWidths;
    int pictureHeight = 0;
    for (qsizetype column = 0; column < m_stateTitles.size(); ++column) {
        int width = metrics.horizontalAdvance(m_stateTitles.at(column));
        for (const Row &row : m_rows) {
            // value() gives a null image of size 0 x 0 when a row has fewer pictures than there
            // are titles, so the cell stays empty. Pictures beyond the last title are not shown.
            const QSize size = row.pictures.value(column).size() * m_zoom;
            width = std::max(width, size.width());
            // One height, already zoomed, serves all rows, so they come out equally tall.
            pictureHeight = std::max(pictureHeight, size.height());
        }
        columnWidths.append(width);
    }
    int width = 2 * margin + labelWidth;
    for (int columnWidth : columnWidths)
        width += gap + columnWidth;
    width = std::max(width, 2 * margin + metrics.horizontalAdvance(m_title));
    // Three lines: the title, an empty one, and the state titles.
    const int headerHeight = margin + 3 * lineHeight;
    // The real size above the enlarged one.
    const int realHeight = m_zoom > 1 ? pictureHeight / m_zoom + margin / 2 : 0;
    // With zoom 2 and pictures 134 high, pictureHeight is 268 and realHeight 134 + 8 = 142, so a
    // row takes 410 + 32 = 442. With zoom 1 realHeight is 0 and the row takes 134 + 32 = 166.
    const int rowHeight = std::max(realHeight + pictureHeight, lineHeight) + 2 * margin;

    QImage sheet(QSize(width, headerHeight + int(m_rows.size()) * rowHeight), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled first; the header keeps the first
    // look's background.
    sheet.fill(m_rows.isEmpty() ? QApplication::palette().color(QPalette::Window) : m_rows.first().background);
    QPainter painter(&sheet);
    painter.setFont(QApplication::font());
    const QColor headerText = m_rows.isEmpty() ? QColor(Qt::black) : m_rows.first().text;
    painter.setPen(headerText);
    painter.drawText(QRect(margin, margin, width - 2 * margin, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    int x = margin + labelWidth;
    for (qsizetype column = 0; column < m_stateTitles.size(); ++column) {
        x += gap;
        painter.drawText(QRect(x, margin + 2 * lineHeight, columnWidths.at(column), lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, m_stateTitles.at(column));
        x += columnWidths.at(column);
    }

    int y = headerHeight;
    for (const Row &row : m_rows) {
        painter.fillRect(QRect(0, y, width, rowHeight), row.background);
        painter.setPen(row.text);
        painter.drawText(QRect(margin, y, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, row.title);
        // Advances by the same steps as the header loop, which keeps each picture under its title.
        x = margin + labelWidth;
        for (qsizetype column = 0; column < m_stateTitles.size(); ++column) {
            x += gap;
            const QImage picture = row.pictures.value(column);
            const int top = y + margin;
            painter.drawImage(QPoint(x, top), picture);
            if (m_zoom > 1) {
                const QRect enlarged(QPoint(x, top + realHeight), picture.size() * m_zoom);
                // Smooth scaling is not switched on for the painter, so each pixel becomes a plain
                // square.
                painter.drawImage(enlarged, picture);
                QColor frame = row.text;
                frame.setAlphaF(0.3f);
                painter.setPen(frame);
                // A one-pixel outline covers one pixel more than the rectangle's width and height.
                // Moving the top left corner out by one therefore puts the frame just outside the
                // picture on all four sides.
                painter.drawRect(enlarged.adjusted(-1, -1, 0, 0));
                painter.setPen(row.text);
            }
            x += columnWidths.at(column);
        }
        y += rowHeight;
    }
    return sheet;
}
