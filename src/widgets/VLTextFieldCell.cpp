/*
 * Paints a table cell in two steps: first the selection fill, then the text. Without word wrap the
 * base delegate draws the content; with it the style draws the cell emptied of its text, and the
 * text is broken into lines, cut to the height and drawn here. The line breaking is a static
 * function that needs no painter, and the drawing step takes its lines from it.
 */
#include "widgets/VLTextFieldCell.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <QTextLayout>
#include <algorithm>
#include <utility>

#include "widgets/VLTableView.h"

VLTextFieldCell::VLTextFieldCell(QObject *parent)
    : VLTableCellDelegate(parent)
{
}

QColor VLTextFieldCell::highlightColorWithFrame(const QRect &frame, const QWidget *view) const
{
    Q_UNUSED(frame);
    const auto *table = qobject_cast<const VLTableView *>(view);
    // An invalid colour tells paint to fill nothing, so the gradient already behind the row is not
    // covered.
    if (table && table->usesGradientSelection())
        return {};
    // The focus test comes before the table test, so an unfocused view of another class still gets
    // the secondary colour, while a focused one gets none.
    if (!VLTableView::hasKeyFocus(view))
        return VLTableView::secondarySelectedControlColor();
    if (!table)
        return {};
    const std::optional<VLGradientColors> colors = table->dataSourceGradientColors();
    return colors ? colors->bottomLineColor : QColor();
}

void VLTextFieldCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (isDrawnSelected(option, index)) {
        const QColor highlight = highlightColorWithFrame(option.rect, option.widget);
        if (highlight.isValid())
            painter->fillRect(option.rect, highlight);
    }
    const auto *table = qobject_cast<const QTableView *>(option.widget);
    if (!table || !table->wordWrap()) {
        VLTableCellDelegate::paint(painter, option, index);
        return;
    }
    // The style would draw a line cut in half under the last one that fits: the text is drawn here.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The copy keeps the text that initStyleOption filled in; the original loses it, so the style
    // draws the rest of the item without text and the copy still has the words to wrap.
    const QStyleOptionViewItem withText = cell;
    cell.text.clear();
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    drawWrappedText(painter, withText);
}

QStringList VLTextFieldCell::wrappedLines(const QString &text, const QFont &font, qreal width, qreal height)
{
    QString flat = text;
    // QTextLayout breaks a line at a line separator but not at a newline. One character replaces
    // one, so the positions the layout reports index this string.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    const QFontMetricsF metrics(font);
    QList<std::pair<int, int>> shown;
    bool cut = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With a line spacing of 14, a font height of 13 and 40 of room, the second line needs 14
        // + 13 = 27 and fits; the third needs 28 + 13 = 41 and is cut. The first line skips the
        // test, so a very low cell still shows something.
        if (!shown.isEmpty() && qreal(shown.size()) * metrics.lineSpacing() + metrics.height() > height) {
            cut = true;
            break;
        }
        shown.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    QStringList lines;
    for (const auto &[start, length] : shown)
        lines.append(flat.mid(start, length).remove(QChar::LineSeparator).trimmed());
    if (cut) {
        // The last line shown takes the rest of the text, cut short.
        QString rest = flat.mid(shown.constLast().first);
        // The rest starts where the last shown line starts, so it holds that line's words and all
        // that follow. Separators become spaces because the result is a single line, and it is the
        // text beyond the width that brings the ellipsis.
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        lines.last() = metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
    }
    return lines;
}

void VLTextFieldCell::drawWrappedText(QPainter *painter, const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRectF area = QRectF(style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget))
                            .adjusted(margin, 0, -margin, 0);
    const QStringList lines = wrappedLines(option.text, option.font, area.width(), area.height());
    const qreal lineHeight = QFontMetricsF(option.font).lineSpacing();
    // The last line counts with its font height instead of the full line spacing, the same measure
    // wrappedLines uses for what fits.
    const qreal textHeight = lineHeight * qreal(lines.size() - 1) + QFontMetricsF(option.font).height();
    qreal y = area.top();
    // The offset stops at zero: text taller than the area starts at its top, so the beginning
    // stays readable and the overflow falls below.
    if (option.displayAlignment & Qt::AlignVCenter)
        y += std::max<qreal>(0, (area.height() - textHeight) / 2);
    else if (option.displayAlignment & Qt::AlignBottom)
        y += std::max<qreal>(0, area.height() - textHeight);
    const QPalette::ColorGroup group
        = option.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    // Intersecting keeps the clip the view may have set, while a first line taller than the cell
    // cannot spill into the rows beside it.
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, QPalette::Text));
    const Qt::Alignment horizontal = option.displayAlignment & Qt::AlignHorizontal_Mask;
    for (const QString &line : lines) {
        // The vertical alignment is already in y, so each line is placed at the top of its own
        // strip and takes just the horizontal part from the option.
        painter->drawText(QRectF(area.left(), y, area.width(), lineHeight),
            int(horizontal | Qt::AlignTop | Qt::TextSingleLine), line);
        y += lineHeight;
    }
    painter->restore();
}
