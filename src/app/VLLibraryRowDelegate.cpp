/*
 * Paints one cell at a time, taking text and picture from the model's roles. The icon column gets
 * the centred picture and returns early; other columns get two lines of text, centred as a block.
 * The selection's background is not painted here, only the text colour changes with it.
 */
#include "app/VLLibraryRowDelegate.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "app/VLLibraryManagerTableModel.h"
#include "foundation/VLFont.h"
#include "widgets/VLTableView.h"

namespace {

constexpr int margin = 4;

} // namespace

void VLLibraryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect area = option.rect.adjusted(margin, margin, -margin, -margin);
    if (index.column() == VLLibraryManagerTableModel::IconColumn) {
        const QImage icon = index.data(Qt::DecorationRole).value<QImage>();
        if (!icon.isNull()) {
            // From device pixels to logical ones: a 64 pixel picture with a ratio of 2 takes 32
            // units.
            QSize size = icon.size() / icon.devicePixelRatio();
            if (size.width() > area.width() || size.height() > area.height())
                size.scale(area.size(), Qt::KeepAspectRatio);
            QRect target(QPoint(), size);
            target.moveCenter(area.center());
            painter->drawImage(target, icon);
        }
        painter->restore();
        return;
    }
    const auto *table = qobject_cast<const VLTableView *>(option.widget);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The table's own selected colour applies only when the view is a VLTableView; other views
    // keep the palette's text colour.
    painter->setPen(selected && table ? table->selectedTextColor() : option.palette.color(QPalette::Text));
    const QFont titleFont = VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), titlePixelSize);
    const QFont pathFont = VLFont::fontWithName(QStringLiteral("Helvetica"), pathPixelSize);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics pathMetrics(pathFont);
    const int textHeight = titleMetrics.height() + pathMetrics.height();
    // A 40 high row leaves an area of 32; fonts 14 and 11 high make 25, so the title starts (32 -
    // 25) / 2 = 3 below the area's top.
    QRect line(area.left(), area.top() + (area.height() - textHeight) / 2, area.width(), titleMetrics.height());
    painter->setFont(titleFont);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, line.width()));
    // QRect::bottom() is the last row inside the rectangle, hence the 1 to start directly beneath.
    line = QRect(line.left(), line.bottom() + 1, line.width(), pathMetrics.height());
    painter->setFont(pathFont);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
        pathMetrics.elidedText(
            index.data(VLLibraryManagerTableModel::DisplayPathRole).toString(), Qt::ElideRight, line.width()));
    painter->restore();
}

QSize VLLibraryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    return QSize(VLLibraryManagerTableModel::iconSize + 2 * margin, rowHeight);
}
