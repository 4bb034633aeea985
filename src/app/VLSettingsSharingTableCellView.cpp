/*
 * Lays out and paints a row from left to right: check box, picture, then two lines of text. The
 * rectangles form a chain, imageRect starting from checkboxRect and textRect from imageRect, so a
 * change to one width moves what follows it. The paint method draws the picture and the text in
 * these same rectangles and reads its strings from the index's roles.
 */
#include "app/VLSettingsSharingTableCellView.h"

#include <QFontMetrics>
#include <QPainter>

#include "foundation/VLFont.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLTableView.h"

namespace {

constexpr int imageSide = 32;
constexpr int leftInset = 8;

} // namespace

VLSettingsSharingTableCellView::VLSettingsSharingTableCellView(QObject *parent)
    : VLCheckboxRowDelegate(leftInset, rowHeight, parent)
{
}

QRect VLSettingsSharingTableCellView::checkboxRect(const QRect &row)
{
    return VLCheckboxRowDelegate::checkboxRect(row, leftInset);
}

QRect VLSettingsSharingTableCellView::imageRect(const QRect &row)
{
    return centredVertically(row, checkboxRect(row).right() + 1 + gap, imageSide, imageSide);
}

QRect VLSettingsSharingTableCellView::textRect(const QRect &row)
{
    // QRect::right() is the last pixel inside, so + 1 steps past the picture before the gap. In a
    // row 300 wide from x = 0, a left of 80 gives a width of 299 - 8 - 80 = 211; a row too narrow
    // gives 0, not a negative width.
    const int left = imageRect(row).right() + 1 + gap;
    return QRect(left, row.top(), std::max(0, row.right() - leftInset - left), row.height());
}

void VLSettingsSharingTableCellView::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect row = option.rect;
    painter->save();
    drawCheckbox(*painter, row, index);
    const QString image = index.data(KindImageRole).toString();
    if (!image.isEmpty())
        VLNamedImages::draw(*painter, image, imageRect(row));

    // On the table's selection both lines take its text colour; elsewhere the place is quieter
    // than the name.
    const auto *table = qobject_cast<const VLTableView *>(option.widget);
    // The cast gives null for a widget that is not a VLTableView; a selected row then keeps the
    // palette's colours.
    const bool selected = option.state.testFlag(QStyle::State_Selected) && table;
    const QColor titleColor = selected ? table->selectedTextColor() : option.palette.color(QPalette::Text);
    const QColor pathColor = selected ? table->selectedTextColor() : option.palette.color(QPalette::PlaceholderText);
    const QFont titleFont = VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), titlePixelSize);
    const QFont pathFont = VLFont::fontWithName(QStringLiteral("Helvetica"), pathPixelSize);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics pathMetrics(pathFont);
    const QRect text = textRect(row);
    const int textHeight = titleMetrics.height() + pathMetrics.height();
    // Both lines are centred as one block: with heights 14 and 12 in a 40-pixel row, the title
    // starts 7 below the top and the path at 21.
    QRect line(text.left(), text.top() + (text.height() - textHeight) / 2, text.width(), titleMetrics.height());
    painter->setFont(titleFont);
    painter->setPen(titleColor);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, line.width()));
    line = QRect(line.left(), line.bottom() + 1, line.width(), pathMetrics.height());
    painter->setFont(pathFont);
    painter->setPen(pathColor);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        pathMetrics.elidedText(index.data(DisplayPathRole).toString(), Qt::ElideMiddle, line.width()));
    painter->restore();
}
