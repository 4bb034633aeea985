/*
 * Lets the user edit a toolbar's contents as a list of tickable rows, and the list widget itself
 * holds the state: row order is item order, ticks are the choice. fill() builds the rows, at the
 * start and again for the default set, moveCurrentRow() reorders them and chosenIdentifiers()
 * reads them back. Each row carries its identifier as user data, because its title is localised.
 * Nothing here changes the toolbar.
 */
#include "window/VLCustomizeToolbarDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/VLLocalizedString.h"
#include "window/VLLibraryToolbar.h"

namespace {

// Known toolbar items give their palette label. Of the other identifiers only the two spaces are
// told apart; whatever remains is titled as a separator.
QString rowTitle(const QString &identifier)
{
    if (const VLLibraryToolbar::Item *item = VLLibraryToolbar::item(identifier))
        return VLLocalizedString(item->paletteLabel);
    if (identifier == VLLibraryToolbar::spaceIdentifier)
        return VLLocalizedString(QStringLiteral("Space"));
    if (identifier == VLLibraryToolbar::flexibleSpaceIdentifier)
        return VLLocalizedString(QStringLiteral("Flexible Space"));
    return VLLocalizedString(QStringLiteral("Separator"));
}

} // namespace

VLCustomizeToolbarDialog::VLCustomizeToolbarDialog(
    const QStringList &offered, const QStringList &shown, const QStringList &defaults, QWidget *parent)
    : QDialog(parent)
    , m_offered(offered)
    , m_defaults(defaults)
{
    setWindowTitle(VLLocalizedString(QStringLiteral("Customize Toolbar")));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(VLLocalizedString(QStringLiteral("Tick the items to show, in the order shown:")), this));
    auto *middle = new QHBoxLayout;
    m_items = new QListWidget(this);
    middle->addWidget(m_items, 1);
    auto *arrows = new QVBoxLayout;
    m_up = new QPushButton(VLLocalizedString(QStringLiteral("Move Up")), this);
    m_down = new QPushButton(VLLocalizedString(QStringLiteral("Move Down")), this);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    arrows->addStretch(1);
    middle->addLayout(arrows);
    layout->addLayout(middle, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The reset role neither accepts nor rejects, so the dialog stays open and the default set can
    // still be changed or cancelled.
    m_defaultSet
        = buttons->addButton(VLLocalizedString(QStringLiteral("Use Default Set")), QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_defaultSet, &QPushButton::clicked, this, [this] { fill(m_defaults); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveCurrentRow(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveCurrentRow(1); });
    connect(m_items, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    // Must come after both arrows are made, since filling ends in updateButtons(), which uses
    // them.
    fill(shown);
}

// Rebuilds all rows, the shown items first and ticked, then the other offered ones unticked.
// Identifiers not offered and repeats are dropped: offered A, B, C, D with shown C, X, A, C gives
// C and A ticked, then B and D.
void VLCustomizeToolbarDialog::fill(const QStringList &shown)
{
    m_items->clear();
    QStringList order;
    for (const QString &identifier : shown) {
        if (m_offered.contains(identifier) && !order.contains(identifier))
            order.append(identifier);
    }
    // Taken before the unticked rest is added, so that rows below this number are the ticked ones.
    const qsizetype ticked = order.size();
    for (const QString &identifier : std::as_const(m_offered)) {
        if (!order.contains(identifier))
            order.append(identifier);
    }
    for (qsizetype row = 0; row < order.size(); ++row) {
        auto *entry = new QListWidgetItem(rowTitle(order.at(row)), m_items);
        entry->setData(Qt::UserRole, order.at(row));
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(row < ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_items->setCurrentRow(0);
    // Called directly too, because an empty list stays without a current row and then sends no
    // change.
    updateButtons();
}

QStringList VLCustomizeToolbarDialog::chosenIdentifiers() const
{
    QStringList chosen;
    for (int row = 0; row < m_items->count(); ++row) {
        if (m_items->item(row)->checkState() == Qt::Checked)
            chosen.append(m_items->item(row)->data(Qt::UserRole).toString());
    }
    return chosen;
}

void VLCustomizeToolbarDialog::moveCurrentRow(int step)
{
    const int row = m_items->currentRow();
    const int target = row + step;
    // Covers a list without a current row and a move past either end, such as row 0 with step -1.
    if (row < 0 || target < 0 || target >= m_items->count())
        return;
    // Taking the entry out passes its ownership here until it is inserted again; its tick and
    // identifier travel with it. The target needs no adjustment: moving A down in A, B, C leaves
    // B, C, and inserting at 1 gives B, A, C.
    QListWidgetItem *entry = m_items->takeItem(row);
    m_items->insertItem(target, entry);
    // Makes the moved entry current again, so repeated clicks carry the same one along.
    m_items->setCurrentRow(target);
}

void VLCustomizeToolbarDialog::updateButtons()
{
    const int row = m_items->currentRow();
    // Of three rows, the first can only go down and the last only up; without a current row, -1,
    // both arrows are off.
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_items->count());
}
