/*
 * Paints the fetch grid as capsules whose size, origin and font sizes are worked out from the
 * widget's rectangle on each paint. paintEvent asks layoutForRect for a Layout, which first fixes
 * the cell size, then has sizeNames find one font size for the row names and one for the column
 * names, and last places the origin. The Layout turns row and column numbers into rectangles, and
 * drawName puts each name into its own. Counts, names and states are read from the base class, so
 * a change there shows at the next paint.
 */
#include "scan/fullscreen/VLFullScreenFetchGridView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "foundation/BezierPathCategory.h"
#include "foundation/VLFont.h"
#include "widgets/VLNamedColors.h"

namespace {

const QString nameFontName = QStringLiteral("Helvetica-Bold");
constexpr qreal backgroundRadius = 10;
constexpr qreal borderWidth = 2;
// Larger than any cell: the path rule clamps it to half the shorter side, giving a capsule.
constexpr qreal capsuleRadius = 100;
constexpr qreal capsuleLineWidth = 2;
constexpr qreal pendingAlpha = 0.4;
constexpr qreal notFoundAlpha = 0.1;
constexpr qreal nameInset = 4;

QColor lightGray(qreal alpha)
{
    QColor color = VLNamedColors::color(VLNamedColors::Name::LightGray);
    color.setAlphaF(float(alpha));
    return color;
}

QColor greyOf(int level)
{
    return QColor(level, level, level);
}

// Centred, truncated at the end when even the wrapped name would not fit its rectangle.
void drawName(QPainter &painter, const QRectF &rect, const QString &name)
{
    // The clip cuts off wrapped lines that run below the rectangle, and the restore at the end
    // gives the caller its own clip back.
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    const QFontMetricsF metrics(painter.font());
    // Word wrap breaks only between words, so one word wider than the cell makes this rectangle
    // wider than the cell. That case falls back to a single elided line; the half pixel of
    // tolerance keeps small rounding differences from causing it.
    const QRectF wrapped = metrics.boundingRect(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
    if (wrapped.width() <= rect.width() + 0.5)
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
    else
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(name, Qt::ElideRight, rect.width()));
    painter.restore();
}

} // namespace

QRectF VLFullScreenFetchGridView::Layout::headerRect(const QRectF &drawingRect, quint64 column) const
{
    // One pixel separates neighbouring columns, hence the step of cellWidth + 1: with x0 = 1 and
    // cells 132 wide, column 2 starts at 1 + 2 * 133 = 267.
    return QRectF(
        drawingRect.x() + x0 + qreal(column) * (cellWidth + 1), drawingRect.y() + y0 + 1, cellWidth, cellHeight);
}

QRectF VLFullScreenFetchGridView::Layout::cellRect(const QRectF &drawingRect, quint64 row, quint64 column) const
{
    // The rows run downward below the header, each one cell and one pixel lower.
    return headerRect(drawingRect, column).translated(0, qreal(row + 1) * (cellHeight + 1));
}

QRectF VLFullScreenFetchGridView::Layout::textRect(const QRectF &capsule, qreal nameHeight, bool allFit) const
{
    // The rectangle keeps the capsule's size and only moves, because drawName aligns to the top.
    // In a cell 58 high, a name 38 high moves down by 10 when all names fit and by 5 otherwise; a
    // name 78 high moves up by 5.
    return capsule.translated(0, (cellHeight - nameHeight) / (allFit ? 2 : 4));
}

VLFullScreenFetchGridView::VLFullScreenFetchGridView(QWidget *parent)
    : VLFetchGridView(parent)
{
}

int VLFullScreenFetchGridView::sizeNames(
    const QStringList &names, qreal cellWidth, qreal cellHeight, bool &allFit, QHash<QString, qreal> &heights)
{
    // Names are measured 4 narrower than the cell but drawn in its full width, which leaves some
    // slack. The lower bound of 1 keeps the width positive in tiny cells.
    const qreal width = std::max<qreal>(cellWidth - nameInset, 1);
    const auto measured = [&](const QString &name, int size) {
        const QFont font = VLFont::fontWithName(nameFontName, size);
        return heightForString(name, font, width, font);
    };
    // The size carries over from name to name, so it only shrinks.
    int size = largestNameSize;
    allFit = true;
    for (const QString &name : names) {
        for (;;) {
            // If the first name comes down to 30, the second starts at 30 and may go on to 24,
            // which then holds for both. The first is not tried again, as a smaller size is taken
            // to fit too.
            if (measured(name, size) <= cellHeight)
                break;
            // A name too tall even at the smallest size clears allFit, and the remaining names are
            // still checked at that size.
            if (size <= smallestNameSize) {
                allFit = false;
                break;
            }
            --size;
        }
    }
    // The heights can only be recorded now, since names checked early were measured at sizes that
    // may be larger than the final one.
    heights.clear();
    for (const QString &name : names)
        heights.insert(name, measured(name, size));
    return size;
}

VLFullScreenFetchGridView::Layout VLFullScreenFetchGridView::layoutForRect(const QRectF &drawingRect)
{
    Layout layout;
    const qreal width = drawingRect.width();
    const qreal height = drawingRect.height();
    const qreal columns = qreal(cols());
    const qreal attributeRows = qreal(rows());
    // In a drawing 400 wide, 3 columns give up 2 for the edges and 2 for the gaps: floor(396 / 3)
    // = 132. Without columns the width stays 0 and nothing is divided by zero.
    if (columns > 0)
        layout.cellWidth = std::floor((width - 2 - (columns - 1)) / columns);
    // The header counts as one more row, so the divisor is at least 1. A height of 300 with 4
    // attributes gives floor((300 - 2 - 4) / 5) = 58.
    layout.cellHeight = std::floor((height - 2 - attributeRows) / (attributeRows + 1));
    // Both name sizes depend on the cell size found above. The row names are all those in the
    // dictionary, so a name that no row shows can still lower the shared size.
    layout.rowNameSize = sizeNames(attributeToDisplayNameDictionary().values(), layout.cellWidth, layout.cellHeight,
        layout.rowNamesFit, layout.rowNameHeights);
    layout.columnNameSize = sizeNames(
        fetcherArray(), layout.cellWidth, layout.cellHeight, layout.columnNamesFit, layout.columnNameHeights);
    // Halves go to the even neighbour.
    layout.x0 = std::nearbyint((width - columns * layout.cellWidth - (columns - 1)) / 2);
    // What the rounding down left over is split between both sides: for the 300 high drawing, (300
    // - 5 * 58 - 4) / 2 = 3.
    layout.y0 = std::nearbyint((height - (attributeRows + 1) * layout.cellHeight - attributeRows) / 2);
    return layout;
}

void VLFullScreenFetchGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF drawing = rect();
    const QPainterPath background = VLCategory::bezierPathWithRoundedRect(drawing, backgroundRadius);
    VLCategory::linearGradientFillWithStartColor(background, painter, greyOf(20), greyOf(60));
    painter.setPen(QPen(Qt::white, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(background);
    // The background is there from the beginning; the capsules wait for the start and for at least
    // one column.
    if (!hasStarted() || cols() == 0)
        return;

    const Layout layout = layoutForRect(drawing);
    if (layout.cellWidth < 1 || layout.cellHeight < 1)
        return;
    const QStringList sites = fetcherArray();
    const QStringList attributes = attributeArray();
    const QHash<QString, QString> displayNames = attributeToDisplayNameDictionary();

    const auto drawCapsule = [&painter](const QRectF &rect, const QColor &outline) {
        painter.setPen(QPen(outline, capsuleLineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(VLCategory::bezierPathWithRoundedRect(rect, capsuleRadius));
    };

    // drawName measures with the painter's font, so the font has to be set before the loop.
    painter.setFont(VLFont::fontWithName(nameFontName, layout.columnNameSize));
    for (quint64 column = 0; column < cols(); ++column) {
        const QRectF capsule = layout.headerRect(drawing, column);
        const State state = headerState(column);
        QColor text;
        if (state == Found) {
            VLCategory::linearGradientFillWithStartColor(VLCategory::bezierPathWithRoundedRect(capsule, capsuleRadius),
                painter, Qt::white, VLNamedColors::color(VLNamedColors::Name::DarkGray));
            drawCapsule(capsule, Qt::white);
            text = Qt::black;
        } else {
            // Outline and name share one faint grey, so both show the state alike.
            text = lightGray(state == Pending ? pendingAlpha : notFoundAlpha);
            drawCapsule(capsule, text);
        }
        // A column beyond the list of sites still gets its capsule, with an empty name.
        const QString name = column < quint64(sites.size()) ? sites.at(qsizetype(column)) : QString();
        painter.setPen(text);
        drawName(painter, layout.textRect(capsule, layout.columnNameHeights.value(name), layout.columnNamesFit), name);
    }

    // A row has a name only while the attribute list reaches it; the rows beyond stay empty.
    painter.setFont(VLFont::fontWithName(nameFontName, layout.rowNameSize));
    const quint64 namedRows = std::min(rows(), quint64(attributes.size()));
    for (quint64 row = 0; row < namedRows; ++row) {
        const QString name = displayNames.value(attributes.at(qsizetype(row)));
        // A name without a recorded height counts as 0 high here, the default that QHash returns.
        const qreal nameHeight = layout.rowNameHeights.value(name);
        for (quint64 column = 0; column < cols(); ++column) {
            const QRectF capsule = layout.cellRect(drawing, row, column);
            const State state = cellState(row, column);
            QColor text;
            if (state == Found) {
                painter.setPen(QPen(Qt::white, capsuleLineWidth));
                painter.setBrush(Qt::black);
                painter.drawPath(VLCategory::bezierPathWithRoundedRect(capsule, capsuleRadius));
                text = Qt::white;
            } else {
                text = lightGray(state == Pending ? pendingAlpha : notFoundAlpha);
                drawCapsule(capsule, text);
            }
            painter.setPen(text);
            drawName(painter, layout.textRect(capsule, nameHeight, layout.rowNamesFit), name);
        }
    }
}
