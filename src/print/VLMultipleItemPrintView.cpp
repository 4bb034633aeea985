/*
 * Prints a list of items as a table, one row per item, cut into pages that lie end to end in one
 * tall strip. The constructor fixes the column widths; the first question about a size or position
 * measures the titles and rows, paginate() places the rows, and the rectFor functions answer from
 * that stored result. Those rectangles count y upward from the foot of the strip while the painter
 * counts downward, so they go through flipped() before anything is painted. drawPage() shifts the
 * strip until the wanted page is at the origin, and drawRect() paints whatever reaches into it.
 * Lengths are in points.
 */
#include "print/VLMultipleItemPrintView.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "document/VLDocument.h"
#include "foundation/ImageCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLFont.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "print/VLPrintText.h"

namespace {

// A fifth of white, dark enough for the white column titles drawn on it.
const QColor titleBarColor(51, 51, 51);
// Outlines and dividers: two thirds of white.
const QColor lightGrayColor(170, 170, 170);
// Parts of the statistics line with nothing to show. Paper is white whatever the window's look.
const QColor dimTextColor(128, 128, 128);

// One line from the top of the rectangle; a title cut at its tail when it is longer.
void drawLine(QPainter &painter, const QString &text, const QRectF &rect, const QFont &font, const QColor &color,
    Qt::Alignment alignment = Qt::AlignLeft)
{
    // Callers may pass what is left of a line, which can be zero or negative; nothing is drawn
    // then.
    if (text.isEmpty() || rect.width() <= 0.0)
        return;
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, int(alignment | Qt::AlignTop | Qt::TextSingleLine), shown);
}

// The one pen for the title bar's edge, the row boxes and the dividers, so that lines that meet
// look alike.
QPen outlinePen()
{
    return QPen(lightGrayColor, VLMultipleItemPrintView::lineWidth);
}

} // namespace

// Copies the column descriptions and works out widths, but reads no item yet. Items are
// dereferenced when the rows are measured and again at each drawing, so they must still be alive
// then. The document may be null, which leaves the statistics line empty.
VLMultipleItemPrintView::VLMultipleItemPrintView(const QList<VLItem *> &items, const QVariantList &columnArray,
    const QString &listName, const QString &headerString, bool shouldPrintDate, const QPageLayout &printInfo,
    VLDocument *document)
    : m_items(items)
    , m_document(document)
    , m_listName(listName.isNull() ? QString(QLatin1String("")) : listName)
    , m_headerString(headerString.isNull() ? QString(QLatin1String("")) : headerString)
    , m_shouldPrintDate(shouldPrintDate)
    , m_printInfo(printInfo)
    , m_titleFont(VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), 8.0))
    , m_textFont(VLFont::fontWithName(QStringLiteral("Helvetica"), 8.0))
{
    // The view's own margins come off the printable area, not off the whole paper; drawPage() adds
    // the offset of that area back.
    const QRectF imageable = printInfo.paintRectPoints();
    m_contentHeight = imageable.height() - topMargin - bottomMargin;
    m_contentWidth = imageable.width() - leftMargin - rightMargin;
    double sum = 0.0;
    for (const QVariant &description : columnArray) {
        m_columns.append(VLPrintColumn::fromDescription(description.toMap()));
        m_keys.append(m_columns.last().keypath);
        m_titles.append(m_columns.last().title);
        sum += m_columns.last().width;
    }
    // Widths adding up to nothing have no proportions: the columns share the width equally.
    const bool equal = !(sum > 0.0);
    // Described widths are only proportions, scaled to fill the content width: 100 and 300 on a
    // content width of 600 become 150 and 450. With no columns at all the loop does not run, so
    // the division by their number is never reached.
    for (VLPrintColumn &column : m_columns)
        column.width = equal ? m_contentWidth / double(m_columns.size()) : column.width * m_contentWidth / sum;
}

// --- Metrics ---------------------------------------------------------------------------------------------

void VLMultipleItemPrintView::setUp() const
{
    // calculateMetrics() raises the flag only at its end, so nothing it calls may use
    // titleHeight(), itemHeights(), itemYDictionary() or numberOfPages(): they would come back
    // here and recurse without end.
    if (!m_hasBeenSetup)
        calculateMetrics();
}

double VLMultipleItemPrintView::titleHeight() const
{
    setUp();
    return m_titleHeight;
}

const QList<double> &VLMultipleItemPrintView::itemHeights() const
{
    setUp();
    return m_itemHeights;
}

// For each item, the distance from the top of the strip down to the bottom edge of its row, not to
// its top edge.
const QList<double> &VLMultipleItemPrintView::itemYDictionary() const
{
    setUp();
    return m_pagination.itemY;
}

int VLMultipleItemPrintView::numberOfPages() const
{
    setUp();
    return m_pagination.numberOfPages;
}

// The whole strip with every page in it; asking for it measures all rows if that has not happened
// yet.
QSizeF VLMultipleItemPrintView::frameSize() const
{
    return {m_contentWidth + leftMargin + rightMargin, numberOfPages() * pageHeight()};
}

// Text i is wrapped to the width of the column whose index is columns[i], less the inset on both
// sides, so the two lists must be equally long. The tallest text decides, and minimumRowHeight is
// the floor, also for an empty list.
double VLMultipleItemPrintView::heightForStrings(
    const QStringList &texts, const QList<int> &columns, const QFont &font) const
{
    double height = minimumRowHeight;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const double width = m_columns.at(columns.at(i)).width - 2.0 * cellInset;
        height = std::max(height, VLPrintText::heightForString(texts.at(i), font, width));
    }
    return height;
}

double VLMultipleItemPrintView::heightForImages(const QList<QSizeF> &images, const QList<int> &columns) const
{
    double height = minimumRowHeight;
    for (qsizetype i = 0; i < images.size(); ++i)
        height = std::max(height, heightForImage(images.at(i), m_columns.at(columns.at(i)).width - 2.0 * cellInset));
    return height;
}

// Height of an image once it is narrowed to the given width; images are never enlarged. At a width
// of 100, one of 400 by 200 takes 50, and one of 80 by 60 keeps 60. The test for a zero width also
// guards the division. drawRow() scales by the same rule, and the two must stay in step or images
// no longer fit their rows.
double VLMultipleItemPrintView::heightForImage(const QSizeF &image, double width)
{
    if (width >= image.width() || image.width() <= 0.0)
        return image.height();
    return image.height() * width / image.width();
}

// Used for both measuring and drawing, so that both see the same normalized size. Missing or
// undecodable data gives a null image, which callers must test for.
QImage VLMultipleItemPrintView::cellImage(const VLItem &item, const VLPrintColumn &column) const
{
    const QVariant value = item.valueForKeyPath(column.keypath);
    const QByteArray data = value.toByteArray();
    QImage image = data.isEmpty() ? QImage() : QImage::fromData(data);
    if (!image.isNull())
        VLCategory::normalizeSize(image);
    return image;
}

double VLMultipleItemPrintView::rowHeight(const VLItem &item) const
{
    QStringList texts;
    QList<int> textColumns;
    QList<QSizeF> images;
    QList<int> imageColumns;
    for (int j = 0; j < m_columns.size(); ++j) {
        const VLPrintColumn &column = m_columns.at(j);
        if (column.isImage) {
            // Unreadable data leaves the cell empty and out of the measurement.
            const QImage image = cellImage(item, column);
            if (!image.isNull()) {
                images.append(QSizeF(image.size()));
                imageColumns.append(j);
            }
            continue;
        }
        texts.append(column.cellText(item, VLPrintColumn::Use::Measuring));
        textColumns.append(j);
    }
    // Both helpers start from minimumRowHeight, so a row without any text or without any readable
    // image still gets that height.
    return std::max(heightForImages(images, imageColumns), heightForStrings(texts, textColumns, m_textFont));
}

// The order matters: the title height limits how tall a row may be, and paginate() needs both the
// title height and the limited row heights.
void VLMultipleItemPrintView::calculateMetrics() const
{
    QList<int> all;
    for (int j = 0; j < m_columns.size(); ++j)
        all.append(j);
    m_titleHeight = heightForStrings(m_titles, all, m_titleFont);
    // A row taller than a page is cut so that it fits on a fresh page below the title bar.
    const double tallest = m_contentHeight - m_titleHeight - 1.0;
    m_itemHeights.clear();
    m_itemHeights.reserve(m_items.size());
    for (const VLItem *item : m_items)
        m_itemHeights.append(std::min(rowHeight(*item), tallest));
    m_pagination = paginate(m_itemHeights, m_titleHeight, m_contentHeight);
    m_hasBeenSetup = true;
}

// Places rows from top to bottom, with room for the title bar kept at the head of each page. Here
// y is the bottom edge of the current row, measured from the top of its page's content area.
VLMultipleItemPrintView::Pagination VLMultipleItemPrintView::paginate(
    const QList<double> &heights, double titleHeight, double contentHeight)
{
    Pagination pagination;
    pagination.itemY.reserve(heights.size());
    double y = titleHeight;
    for (const double height : heights) {
        y += height;
        // A row that would reach the content's end moves whole to the next page. Rows limited by
        // calculateMetrics() always fit there: with a content height of 700 and a title of 20 the
        // limit is 679, so y is at most 699. For the same reason the first row never opens a
        // second page.
        if (y >= contentHeight) {
            ++pagination.numberOfPages;
            y = titleHeight + height;
        }
        const int pages = pagination.numberOfPages;
        // Turns y into a distance from the strip's top by adding the full pages above and this
        // page's top margin. With content 700, title 20 and both margins 30, rows of 400 and 300
        // give 30 + 420 = 450, then on page two 730 + 60 + 320 = 1110.
        pagination.itemY.append((pages - 1) * (contentHeight + bottomMargin) + pages * topMargin + y);
    }
    return pagination;
}

// --- Geometry --------------------------------------------------------------------------------------------

double VLMultipleItemPrintView::pageHeight() const
{
    return m_contentHeight + topMargin + bottomMargin;
}

// The top edge of the first page in upward coordinates, which equals the strip's whole height.
double VLMultipleItemPrintView::stripTop() const
{
    return numberOfPages() * pageHeight();
}

// Left edge of a column relative to the content area, so callers add the left margin themselves.
double VLMultipleItemPrintView::columnOffset(int column) const
{
    double offset = 0.0;
    for (int j = 0; j < column; ++j)
        offset += m_columns.at(j).width;
    return offset;
}

// Counts pages from 1, unlike the other page rectangles, which count from 0: subtracting that many
// page heights from the top gives the page's lower edge.
QRectF VLMultipleItemPrintView::rectForPage(int page) const
{
    return {0.0, stripTop() - page * pageHeight(), leftMargin + m_contentWidth + rightMargin, pageHeight()};
}

QRectF VLMultipleItemPrintView::rectForHeader(int page) const
{
    const double top = stripTop() - page * pageHeight();
    return {leftMargin, top - topMargin, m_contentWidth, topMargin};
}

QRectF VLMultipleItemPrintView::rectForTitle(int page) const
{
    const double top = stripTop() - page * pageHeight();
    return {leftMargin, top - topMargin - titleHeight(), m_contentWidth, titleHeight()};
}

QRectF VLMultipleItemPrintView::rectForFooter(int page) const
{
    const double top = stripTop() - page * pageHeight();
    return {leftMargin, top - pageHeight(), m_contentWidth, bottomMargin};
}

QRectF VLMultipleItemPrintView::rectForPageNumbers(int page) const
{
    // y grows upward here, so the larger y is the upper half of the footer: the page numbers print
    // above the statistics line.
    const QRectF footer = rectForFooter(page);
    return {footer.x(), footer.y() + footer.height() / 2.0, footer.width(), footer.height() / 2.0};
}

QRectF VLMultipleItemPrintView::rectForStatistics(int page) const
{
    const QRectF footer = rectForFooter(page);
    return {footer.x(), footer.y(), footer.width(), footer.height() / 2.0};
}

QRectF VLMultipleItemPrintView::rectForItem(int item) const
{
    // The stored distance leads to the row's bottom edge, which is the rectangle's y in upward
    // coordinates.
    return {leftMargin, stripTop() - itemYDictionary().at(item), m_contentWidth, itemHeights().at(item)};
}

QString VLMultipleItemPrintView::pageCountString(int page) const
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(VLLocalizedString(QStringLiteral("Page")))
        .arg(page + 1)
        .arg(VLLocalizedString(QStringLiteral("of")))
        .arg(numberOfPages());
}

// Mirrors a rectangle between upward and downward coordinates. The height is subtracted as well
// because the origin moves from the lower edge to the upper one; flipping twice gives the
// rectangle back.
QRectF VLMultipleItemPrintView::flipped(const QRectF &rect) const
{
    return {rect.x(), stripTop() - rect.y() - rect.height(), rect.width(), rect.height()};
}

// --- Drawing ---------------------------------------------------------------------------------------------

void VLMultipleItemPrintView::drawPage(QPainter &painter, int page) const
{
    painter.save();
    painter.translate(m_printInfo.paintRectPoints().topLeft());
    // With pages 760 high, page 2 starts 1520 down the strip, so the strip moves up by 1520. The
    // clip set next keeps neighbouring pages off the paper.
    painter.translate(0.0, -page * pageHeight());
    painter.setClipRect(flipped(rectForPage(page + 1)));
    drawRect(painter, rectForPage(page + 1));
    painter.restore();
}

void VLMultipleItemPrintView::drawRect(QPainter &painter, const QRectF &dirtyRect) const
{
    // Neighbours share an edge, which rounding may move by a hair: only what reaches into the
    // rectangle meets it.
    constexpr double hair = 1e-6;
    const QRectF dirty = dirtyRect.adjusted(hair, hair, -hair, -hair);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int page = 0; page < numberOfPages(); ++page) {
        if (rectForTitle(page).intersects(dirty))
            drawTitleBar(painter, page);
    }
    // Rows lie from the strip's top down in item order: only those between the dirty rectangle's
    // edges are looked at.
    const QList<double> &bottoms = itemYDictionary();
    // Distance from the strip's top down to the upper edge of the dirty rectangle, the same
    // measure as the stored row bottoms.
    const double fromTop = stripTop() - (dirty.y() + dirty.height());
    // The binary search relies on the bottoms ascending. It finds the first row that ends below
    // the dirty rectangle's upper edge: with bottoms 450 and 1110 and an edge at about 760, it
    // starts at the second row.
    for (auto at = std::upper_bound(bottoms.cbegin(), bottoms.cend(), fromTop); at != bottoms.cend(); ++at) {
        const int item = int(at - bottoms.cbegin());
        const QRectF row = rectForItem(item);
        // The row's top edge lies at or below the dirty rectangle's lower edge, and later rows lie
        // lower still.
        if (row.y() + row.height() <= dirty.y())
            break;
        if (row.intersects(dirty))
            drawRow(painter, item);
    }
    drawPageBands(painter, dirty);
    painter.restore();
}

void VLMultipleItemPrintView::drawTitleBar(QPainter &painter, int page) const
{
    const QRectF bar = flipped(rectForTitle(page));
    const double left = leftMargin;
    const double right = leftMargin + m_contentWidth;
    const double diameter = 2.0 * titleBarRadius;
    // Rounded at the top, square at the bottom.
    QPainterPath path;
    path.moveTo(left, bar.bottom());
    path.lineTo(left, bar.top() + titleBarRadius);
    // Qt counts arc angles counterclockwise, so a sweep of -90 from 180 runs clockwise from the
    // left side to the top; the second arc goes on from the top to the right side.
    path.arcTo(QRectF(left, bar.top(), diameter, diameter), 180.0, -90.0);
    path.lineTo(right - titleBarRadius, bar.top());
    path.arcTo(QRectF(right - diameter, bar.top(), diameter, diameter), 90.0, -90.0);
    path.lineTo(right, bar.bottom());
    path.closeSubpath();
    painter.fillPath(path, titleBarColor);
    for (int j = 0; j < m_columns.size(); ++j) {
        const QRectF cell(
            left + columnOffset(j) + cellInset, bar.top(), m_columns.at(j).width - 2.0 * cellInset, bar.height());
        drawLine(painter, m_titles.at(j), cell, m_titleFont, Qt::white);
    }
    // Stroked after the fill, which would otherwise cover the inner half of the line.
    painter.strokePath(path, outlinePen());
    drawDividers(painter, bar);
}

void VLMultipleItemPrintView::drawDividers(QPainter &painter, const QRectF &row) const
{
    painter.setPen(outlinePen());
    // Dividers stand only between columns; the outer edges belong to the outline of the bar or
    // row.
    for (int j = 0; j + 1 < m_columns.size(); ++j) {
        const double x = leftMargin + columnOffset(j + 1);
        painter.drawLine(QPointF(x, row.top()), QPointF(x, row.bottom()));
    }
}

void VLMultipleItemPrintView::drawRow(QPainter &painter, int item) const
{
    const VLItem &shown = *m_items.at(item);
    const QRectF row = flipped(rectForItem(item));
    for (int j = 0; j < m_columns.size(); ++j) {
        const VLPrintColumn &column = m_columns.at(j);
        const QRectF cell(row.x() + columnOffset(j) + cellInset, row.y(), column.width - 2.0 * cellInset, row.height());
        if (column.isImage) {
            const QImage image = cellImage(shown, column);
            if (image.isNull())
                continue;
            QSizeF size = image.size();
            if (size.width() > cell.width())
                size = QSizeF(cell.width(), size.height() * cell.width() / size.width());
            // A row cut to the page's height cuts its image too.
            painter.save();
            // Intersecting rather than replacing keeps the page clip that drawPage() has set.
            painter.setClipRect(row, Qt::IntersectClip);
            painter.drawImage(QRectF(cell.topLeft(), size), image);
            painter.restore();
            continue;
        }
        const QString text
            = VLCategory::stringByTrimmingWhitespace(column.cellText(shown, VLPrintColumn::Use::Drawing));
        if (text.isEmpty())
            continue;
        const VLPrintText::Fitted fitted {m_textFont, VLPrintText::wrappedLines(text, m_textFont, cell.width()), cell};
        // The small allowance keeps rounding from clipping text that fits exactly. Three lines of
        // 10 in a cell of 28 need 30 and are clipped.
        const bool overflows = fitted.lines.size() * QFontMetricsF(m_textFont).lineSpacing() > cell.height() + 0.001;
        if (overflows) {
            painter.save();
            painter.setClipRect(cell, Qt::IntersectClip);
        }
        VLPrintText::draw(painter, fitted);
        if (overflows)
            painter.restore();
    }
    QPainterPath box;
    box.addRect(QRectF(leftMargin, row.y(), m_contentWidth, row.height()));
    painter.strokePath(box, outlinePen());
    drawDividers(painter, row);
}

// The date is read once per call, so all pages drawn in one call show the same time.
void VLMultipleItemPrintView::drawPageBands(QPainter &painter, const QRectF &dirty) const
{
    const QString date = m_shouldPrintDate
        ? VLDateUtil::standardDateFormatter().stringFromDate(QDateTime::currentDateTime())
        : QString();
    QList<VLItemStatistics::Run> statistics;
    bool statisticsMade = false;
    for (int page = 0; page < numberOfPages(); ++page) {
        if (const QRectF numbers = rectForPageNumbers(page); numbers.intersects(dirty)) {
            drawLine(painter, pageCountString(page), flipped(numbers), m_titleFont, Qt::black, Qt::AlignRight);
            drawLine(painter, m_listName, flipped(numbers), m_titleFont, Qt::black);
        }
        if (const QRectF line = rectForStatistics(page); line.intersects(dirty)) {
            // Statistics are requested only when a statistics line is really to be drawn, and once
            // for all pages of the call.
            if (!statisticsMade) {
                statistics = statisticsRuns();
                statisticsMade = true;
            }
            const QRectF rect = flipped(line);
            double x = rect.x();
            for (const VLItemStatistics::Run &run : std::as_const(statistics)) {
                drawLine(painter, run.text, QRectF(x, rect.y(), rect.right() - x, rect.height()), m_textFont,
                    run.dim ? dimTextColor : Qt::black);
                // Each run starts where the one before it ends. The last that fits is shortened at
                // the right edge, and once x has passed that edge the remaining width is not
                // positive and drawLine() skips the rest.
                x += QFontMetricsF(m_textFont).horizontalAdvance(run.text);
            }
        }
        if (const QRectF header = rectForHeader(page); header.intersects(dirty)) {
            drawLine(painter, m_headerString, flipped(header), m_titleFont, Qt::black);
            if (!date.isEmpty())
                drawLine(painter, date, flipped(header), m_titleFont, Qt::black, Qt::AlignRight);
        }
    }
}

// Asks the document once and keeps the answer, so that drawing page after page does not repeat the
// work. Without a document nothing is stored and the list is empty.
QList<VLItemStatistics::Run> VLMultipleItemPrintView::statisticsRuns() const
{
    if (!m_document)
        return {};
    if (!m_statistics) {
        QStringList oids;
        oids.reserve(m_items.size());
        for (const VLItem *item : m_items)
            oids.append(item->oid());
        m_statistics = m_document->itemStatisticsRuns(oids);
    }
    return *m_statistics;
}
