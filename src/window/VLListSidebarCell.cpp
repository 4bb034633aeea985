#include "window/VLListSidebarCell.h"

#include <QPainter>

#include "widgets/VLNamedImages.h"
#include "window/VLListTableViewController.h"

namespace {

constexpr int iconSide = 27;

} // namespace

void VLListSidebarCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    using Controller = VLListTableViewController;
    const bool isLibrary = index.data(Controller::IsLibraryRole).toBool();
    QString icon = QStringLiteral("iconList");
    if (isLibrary)
        icon = QStringLiteral("iconLibrary");
    else if (index.data(Controller::IsSmartListRole).toBool())
        icon = QStringLiteral("iconSmartList");
    // The fields are the row's, so each row is drawn by a cell of its own.
    VLListCell cell;
    cell.setIsMainList(isLibrary);
    cell.setImage(VLNamedImages::image(icon, QSize(iconSide, iconSide), painter->device()->devicePixelRatioF()));
    cell.setMediaCountString(index.data(Controller::SubtitleRole).toString());
    const quint64 total = index.data(Controller::TotalRole).toULongLong();
    // Every list of an empty library shows a full bar.
    cell.setAmount(total == 0 ? 1 : index.data(Controller::CountRole).toULongLong());
    cell.setTotal(total == 0 ? 1 : total);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    cell.drawWithFrame(*painter, QRectF(option.rect), index.data(Qt::DisplayRole).toString(), selected, text);
}
