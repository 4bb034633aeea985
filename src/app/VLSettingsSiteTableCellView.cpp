#include "app/VLSettingsSiteTableCellView.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/VLCheckboxButtonCell.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLTableView.h"

namespace {

constexpr int checkboxSide = 16;
constexpr int flagWidth = 24;
constexpr int flagHeight = 16;
constexpr int linkSide = 14;
constexpr int leftInset = 6;
constexpr int gap = 8;

QRect centredVertically(const QRect &row, int left, int width, int height)
{
    return QRect(left, row.top() + (row.height() - height) / 2, width, height);
}

} // namespace

QRect VLSettingsSiteTableCellView::checkboxRect(const QRect &row)
{
    return centredVertically(row, row.left() + leftInset, checkboxSide, checkboxSide);
}

QRect VLSettingsSiteTableCellView::flagRect(const QRect &row)
{
    return centredVertically(row, checkboxRect(row).right() + 1 + gap, flagWidth, flagHeight);
}

QRect VLSettingsSiteTableCellView::linkRect(const QRect &row)
{
    return centredVertically(row, row.right() - leftInset - linkSide, linkSide, linkSide);
}

QRect VLSettingsSiteTableCellView::nameRect(const QRect &row)
{
    const int left = flagRect(row).right() + 1 + gap;
    return QRect(left, row.top(), std::max(0, linkRect(row).left() - gap - left), row.height());
}

void VLSettingsSiteTableCellView::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect row = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    VLCheckboxButtonCell::drawImage(*painter, checkboxRect(row), state, false, true);
    const QString flag = index.data(FlagImageRole).toString();
    if (!flag.isEmpty())
        VLNamedImages::draw(*painter, flag, flagRect(row));
    // Names stay readable on the table's own selection, which the table draws beneath the rows.
    const auto *table = qobject_cast<const VLTableView *>(option.widget);
    painter->setPen(selected && table ? table->selectedTextColor() : option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    const QRect name = nameRect(row);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, name.width()));
    if (index.data(SiteUrlRole).toUrl().isValid())
        VLNamedImages::draw(*painter, QStringLiteral("siteLink"), linkRect(row));
    painter->restore();
}

QSize VLSettingsSiteTableCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), rowHeight);
}

bool VLSettingsSiteTableCellView::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Q_UNUSED(model);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint position = mouse->position().toPoint();
    const QUrl url = index.data(SiteUrlRole).toUrl();
    const bool onCheckbox = checkboxRect(option.rect).contains(position);
    const bool onLink = url.isValid() && linkRect(option.rect).contains(position);
    // The buttons of a row act on release, as buttons do; pressing them neither selects the row
    // nor starts a drag.
    if (type != QEvent::MouseButtonRelease)
        return onCheckbox || onLink;
    if (onCheckbox)
        Q_EMIT checkboxClicked(index.row());
    else if (onLink)
        navigateToSiteURL(url);
    return onCheckbox || onLink;
}

void VLSettingsSiteTableCellView::navigateToSiteURL(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
