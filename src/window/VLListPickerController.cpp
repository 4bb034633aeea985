/*
 * Builds the picker's controls and keeps the choice of mode, the ticks and the shown count in
 * step. Row n of m_rows carries the tick for list n of m_lists; reset() fills both together and
 * needs the document to be set first. Clicks on the radio buttons and changed ticks lead to
 * updateNumberOfItems(), which works out the chosen oids afresh and posts the notification if the
 * text differs.
 */
#include "window/VLListPickerController.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "document/VLDocument.h"
#include "model/VLList.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLInfoHeaderView.h"

const QString VLListPickerController::itemCountChangedNotification
    = QStringLiteral("VLListPickerControllerItemCountChanged");

namespace {

constexpr int headerHeight = 18;

} // namespace

VLListPickerController::VLListPickerController(QWidget *parent)
    : QWidget(parent)
    , m_headerView(new VLInfoHeaderView(this))
    , m_allItemsButton(new QRadioButton(this))
    , m_selectedListsButton(new QRadioButton(VLLocalizedString(QStringLiteral("Selected lists")), this))
    , m_rows(new QStandardItemModel(0, 2, this))
    , m_listTableView(new QTableView(this))
    , m_numberOfItemsField(new QLabel(this))
    , m_selectAllListsButton(new QPushButton(VLLocalizedString(QStringLiteral("Select All")), this))
    , m_selectNoListsButton(new QPushButton(VLLocalizedString(QStringLiteral("Select None")), this))
{
    auto *group = new QButtonGroup(this);
    group->addButton(m_allItemsButton, 0);
    group->addButton(m_selectedListsButton, 1);
    // A title strip in a layout has no height of its own.
    m_headerView->setFixedHeight(headerHeight);
    m_allItemsButton->setChecked(true);
    m_listTableView->setModel(m_rows);
    m_listTableView->horizontalHeader()->hide();
    m_listTableView->verticalHeader()->hide();
    m_listTableView->horizontalHeader()->setStretchLastSection(true);
    m_listTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listTableView->setShowGrid(false);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(m_selectAllListsButton);
    // The two buttons overlap by two points, as one pair.
    buttons->addSpacing(-2);
    buttons->addWidget(m_selectNoListsButton);
    buttons->addStretch();
    buttons->addWidget(m_numberOfItemsField);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_headerView);
    layout->addWidget(m_allItemsButton);
    layout->addWidget(m_selectedListsButton);
    layout->addWidget(m_listTableView, 1);
    layout->addLayout(buttons);

    // idClicked is emitted for clicks but not for setChecked(), so reset() can check a button
    // without running clickListMatrix().
    connect(group, &QButtonGroup::idClicked, this, &VLListPickerController::clickListMatrix);
    connect(m_selectAllListsButton, &QPushButton::clicked, this, &VLListPickerController::selectAllLists);
    connect(m_selectNoListsButton, &QPushButton::clicked, this, &VLListPickerController::selectNoLists);
    // itemChanged also fires for ticks set from code, which is why setAllTicks() raises the flag
    // to hold back the count.
    connect(m_rows, &QStandardItemModel::itemChanged, this, [this] {
        if (!m_settingAllTicks)
            updateNumberOfItems();
    });
    // The flag is already true; the call is for its other effect, disabling the table and the two
    // buttons, and so comes after they are built.
    setExportAll(true);
}

void VLListPickerController::setVlDocument(VLDocument *document)
{
    m_document = document;
}

void VLListPickerController::reset()
{
    // Without a document the earlier rows and titles stay as they are.
    if (!m_document)
        return;
    QString plural = m_document->xmlTagNamePlural();
    QString capitalised = plural;
    if (!capitalised.isEmpty())
        capitalised[0] = capitalised.at(0).toUpper();
    // The name is put in before the lookup, so the text looked up is the whole phrase: a plural of
    // "books" asks for "Books Selected".
    m_headerView->setTitle(VLLocalizedString(QStringLiteral("%1 Selected").arg(capitalised)));
    m_allItemsButton->setText(VLLocalizedString(QStringLiteral("All %1").arg(plural)));

    // The rows are made whole before they join the table, so the table hears of each row without
    // a tick being reported as changed.
    m_rows->removeRows(0, m_rows->rowCount());
    // Kept in the order of the rows, since itemOids() and lists() use one index for both the list
    // and its tick.
    m_lists = m_document->itemLists();
    for (VLList *list : std::as_const(m_lists)) {
        auto *tick = new QStandardItem;
        tick->setCheckable(true);
        tick->setCheckState(Qt::Checked);
        tick->setEditable(false);
        auto *name = new QStandardItem(list->value(VLList::nameKey).toString());
        name->setEditable(false);
        m_rows->appendRow({tick, name});
    }
    // The width comes from the contents, so this waits until the rows exist.
    m_listTableView->resizeColumnToContents(checkboxColumn);
    m_allItemsButton->setChecked(true);
    setExportAll(true);
    // setExportAll() does not count, and appending rows emits no itemChanged, so the count is
    // asked for here.
    updateNumberOfItems();
}

QStringList VLListPickerController::itemOids() const
{
    // The ticks play no part in this mode. With no document or no main list the result is empty.
    if (m_exportAll) {
        const VLList *main = m_document ? m_document->mainList() : nullptr;
        return main ? main->itemOids() : QStringList();
    }
    QStringList oids;
    QSet<QString> seen;
    for (int row = 0; row < m_lists.size(); ++row) {
        if (!isTicked(row))
            continue;
        for (const QString &oid : m_lists.at(row)->itemOids()) {
            // The set answers whether an oid was met before, and the list keeps the order: ticked
            // lists holding A, B and B, C give A, B, C.
            if (!seen.contains(oid)) {
                seen.insert(oid);
                oids.append(oid);
            }
        }
    }
    return oids;
}

QList<VLList *> VLListPickerController::lists() const
{
    QList<VLList *> chosen;
    for (int row = 0; row < m_lists.size(); ++row) {
        // With three lists and rows 0 and 2 ticked, this yields the first and third list, or all
        // three while every item is chosen.
        if (m_exportAll || isTicked(row))
            chosen.append(m_lists.at(row));
    }
    return chosen;
}

void VLListPickerController::clickListMatrix()
{
    // Reads the button's state rather than the clicked id, so a direct call works as well as a
    // click.
    setExportAll(!m_selectedListsButton->isChecked());
    updateNumberOfItems();
}

void VLListPickerController::selectAllLists()
{
    setAllTicks(true);
}

void VLListPickerController::selectNoLists()
{
    setAllTicks(false);
}

// Switches the mode and the controls only. The ticks are left alone, so going back to the selected
// lists finds them as they were, and the caller has to update the count.
void VLListPickerController::setExportAll(bool exportAll)
{
    m_exportAll = exportAll;
    if (exportAll)
        m_listTableView->clearSelection();
    // While every item is chosen the rows cannot be chosen either.
    m_listTableView->setSelectionMode(exportAll ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    m_listTableView->setEnabled(!exportAll);
    m_selectAllListsButton->setEnabled(!exportAll);
    m_selectNoListsButton->setEnabled(!exportAll);
}

void VLListPickerController::setAllTicks(bool ticked)
{
    // One count for all the ticks, not one per row.
    m_settingAllTicks = true;
    for (int row = 0; row < m_rows->rowCount(); ++row)
        m_rows->item(row, checkboxColumn)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // Lowered before the count; if it stayed raised, later ticks by the user would no longer
    // change the number.
    m_settingAllTicks = false;
    updateNumberOfItems();
}

bool VLListPickerController::isTicked(int row) const
{
    // A row without an item counts as not ticked.
    const QStandardItem *tick = m_rows->item(row, checkboxColumn);
    return tick && tick->checkState() == Qt::Checked;
}

void VLListPickerController::updateNumberOfItems()
{
    if (!m_document)
        return;
    const QString before = m_numberOfItemsField->text();
    // This gathers every chosen oid just to count them, so its cost grows with the size of the
    // chosen lists.
    const qsizetype count = numberOfItemsSelected();
    // Only a count of exactly 1 takes the singular; 0 takes the plural.
    const QString text = QStringLiteral("%1 %2").arg(count).arg(
        count == 1 ? m_document->itemNameSingular() : m_document->itemNamePlural());
    // Set before the notification is posted, so an observer that reads the field sees the new
    // text.
    m_numberOfItemsField->setText(text);
    // Swapping a ticked list of 3 items for another of 3 leaves the text the same, so nothing is
    // posted although the chosen items differ.
    if (text != before)
        VLNotificationCenter::defaultCenter().post(itemCountChangedNotification, QVariant::fromValue<QObject *>(this),
            {{QStringLiteral("count"), qulonglong(count)}});
}
