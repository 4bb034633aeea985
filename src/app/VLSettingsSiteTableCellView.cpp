/*
 * Lays out and paints a row whose check box and flag are placed from the left edge and whose link
 * icon is placed from the right, the name taking what lies between. The URL under SiteUrlRole
 * decides both whether paint draws the icon and whether isOnButton accepts a point. The same URL
 * is what clickButton opens.
 */
#include "app/VLSettingsSiteTableCellView.h"

#include <QDesktopServices>
#include <QPainter>

#include "widgets/VLNamedImages.h"
#include "widgets/VLTableView.h"

namespace {

constexpr int flagWidth = 24;
constexpr int flagHeight = 16;
constexpr int linkSide = 14;
constexpr int leftInset = 6;

} // namespace

VLSettingsSiteTableCellView::VLSettingsSiteTableCellView(QObject *parent)
    : VLCheckboxRowDelegate(leftInset, rowHeight, parent)
{
}

QRect VLSettingsSiteTableCellView::checkboxRect(const QRect &row)
{
    return VLCheckboxRowDelegate::checkboxRect(row, leftInset);
}

QRect VLSettingsSiteTableCellView::flagRect(const QRect &row)
{
    return centredVertically(row, checkboxRect(row).right() + 1 + gap, flagWidth, flagHeight);
}

QRect VLSettingsSiteTableCellView::linkRect(const QRect &row)
{
    // Measured from the right edge: in a row 300 wide from x = 0 it starts at 299 - 6 - 14 = 279
    // and ends at 292.
    return centredVertically(row, row.right() - leftInset - linkSide, linkSide, linkSide);
}

QRect VLSettingsSiteTableCellView::nameRect(const QRect &row)
{
    const int left = flagRect(row).right() + 1 + gap;
    // The link's place is kept free even when the site has no link, so names in rows of equal
    // width are cut at the same x. A narrow row gives width 0, not a negative one.
    return QRect(left, row.top(), std::max(0, linkRect(row).left() - gap - left), row.height());
}

void VLSettingsSiteTableCellView::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect row = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    drawCheckbox(*painter, row, index);
    const QString flag = index.data(FlagImageRole).toString();
    if (!flag.isEmpty())
        VLNamedImages::draw(*painter, flag, flagRect(row));
    // Names stay readable on the table's own selection, which the table draws beneath the rows.
    const auto *table = qobject_cast<const VLTableView *>(option.widget);
    // The table's colour needs both the selected state and a VLTableView; otherwise the palette's
    // text colour is used.
    painter->setPen(selected && table ? table->selectedTextColor() : option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    const QRect name = nameRect(row);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, name.width()));
    if (index.data(SiteUrlRole).toUrl().isValid())
        VLNamedImages::draw(*painter, QStringLiteral("siteLink"), linkRect(row));
    painter->restore();
}

// The link button, present where the site has a home page, opens it with the desktop's browser.
bool VLSettingsSiteTableCellView::isOnButton(const QRect &row, const QModelIndex &index, const QPoint &point) const
{
    // This must stay the same test as in paint, or clicks would count where no icon is drawn.
    return index.data(SiteUrlRole).toUrl().isValid() && linkRect(row).contains(point);
}

void VLSettingsSiteTableCellView::clickButton(const QModelIndex &index)
{
    navigateToSiteURL(index.data(SiteUrlRole).toUrl());
}

void VLSettingsSiteTableCellView::navigateToSiteURL(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
