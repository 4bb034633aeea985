/*
 * Runs the sheet that adds a smart list or edits an existing one. The constructor builds the
 * widgets and then the rule rows: one blank row for a new list, or a row for each stored rule.
 * Every row reports changes to updateSaveButton(), and adding or removing a row also updates the
 * remove buttons and the sheet's height. Edits live in the widgets until save() writes them to the
 * list, gives it the main list's items and ends with done(1); cancel() ends with done(0) and
 * writes nothing. Which list is edited is held in m_smartList, null for a new one.
 */
#include "window/VLSmartListController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "document/VLDocument.h"
#include "document/VLDocumentSmartListCriteria.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLPanelHeaderView.h"
#include "widgets/VLPopUpButton.h"
#include "window/VLSmartListEntryController.h"

namespace {

QString localized(const char *key)
{
    return VLLocalizedString(QString::fromUtf8(key));
}

} // namespace

VLSmartListController::VLSmartListController(VLDocument &document, VLSmartList *smartList, QWidget *window)
    : VLGradientPanel(window)
    , m_document(document)
    , m_smartList(smartList)
    , m_panelHeaderView(new VLPanelHeaderView(this))
    , m_nameLabel(new QLabel(localized("Name"), this))
    , m_nameField(new QLineEdit(this))
    , m_condition1Label(new QLabel(localized("If"), this))
    , m_andOrPopUpButton(new VLPopUpButton(this))
    , m_condition2Label(new QLabel(localized("of the conditions are met"), this))
    , m_box(new QScrollArea(this))
    , m_stackView(nullptr)
    , m_cancelButton(new QPushButton(localized("Cancel"), this))
    , m_saveButton(new QPushButton(localized("Save/OK"), this))
{
    setGradientHeaderHeight(headerHeight);
    m_panelHeaderView->setIcon(VLNamedImages::image(
        QStringLiteral("AddList-%1").arg(document.itemType()), QSize(48, 48), devicePixelRatioF()));
    m_panelHeaderView->setFixedHeight(int(headerHeight));
    m_andOrPopUpButton->addItems({localized("all"), localized("any")});

    auto *rows = new QWidget;
    m_stackView = new QVBoxLayout(rows);
    m_stackView->setContentsMargins(4, 4, 4, 4);
    m_stackView->setSpacing(0);
    // The stretch goes in before any row, so appendEntry() can count on the last layout item being
    // it.
    m_stackView->addStretch();
    m_box->setWidget(rows);
    m_box->setWidgetResizable(true);
    m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *name = new QHBoxLayout;
    name->addWidget(m_nameLabel);
    name->addWidget(m_nameField, 1);
    auto *condition = new QHBoxLayout;
    condition->addWidget(m_condition1Label);
    condition->addWidget(m_andOrPopUpButton);
    condition->addWidget(m_condition2Label);
    condition->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    m_saveButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(m_panelHeaderView);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addLayout(name);
    body->addLayout(condition);
    body->addWidget(m_box, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(m_andOrPopUpButton, &QComboBox::activated, this, &VLSmartListController::clickAndOrButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &VLSmartListController::cancel);
    connect(m_saveButton, &QPushButton::clicked, this, &VLSmartListController::save);

    // Comes after the layout and buttons are set up, because adding a row inserts into m_stackView
    // and sets the save button.
    if (m_smartList)
        handleSmartList();
    else
        setUpInitialEntry();
    resize(720, height());
    fitToRows();
}

VLSmartListController::~VLSmartListController()
{
    // The row controllers are made without a parent, so they are deleted here. A removed one has
    // already left this list and is deleted by deleteLater().
    qDeleteAll(m_entryControllers);
}

void VLSmartListController::setUpInitialEntry()
{
    m_panelHeaderView->setTitle(localized("Add Smart List"));
    m_panelHeaderView->setDescriptor(
        localized("Fill in the smart list criteria below and click the Save button to add the new smart list."));
    m_nameField->setText(localized("untitled list"));
    appendEntry();
    updateRemoveButtons();
}

void VLSmartListController::handleSmartList()
{
    m_panelHeaderView->setTitle(localized("Edit Smart List"));
    m_panelHeaderView->setDescriptor(
        localized("Edit the smart list criteria below and click the Save button to save your changes."));
    m_nameField->setText(m_smartList->value(VLList::nameKey).toString());
    // Each row is added blank and then given its rule, so the save button is judged once more at
    // the end, when all rules are in place.
    for (const QVariant &rule : m_smartList->qualifiers())
        appendEntry()->handleQualifierDictionary(rule.toMap());
    updateRemoveButtons();
    // The flag equals the pop-up's index: 0 is "all", 1 is "any".
    m_andOrFlag = m_smartList->shouldUseAndQualifier() ? 0 : 1;
    m_andOrPopUpButton->setCurrentIndex(m_andOrFlag);
    updateSaveButton();
}

VLSmartListEntryController *VLSmartListController::appendEntry()
{
    const VLDocumentSmartListCriteria *criteria = m_document.smartListCriteria();
    // Without criteria from the document the row is still made, with an empty list to choose from.
    auto *entry = new VLSmartListEntryController(criteria ? criteria->criteria() : QList<VLSmartListCriterion>());
    entry->setController(this);
    m_entryControllers.append(entry);
    // Before the stretch, which keeps the rows at the top.
    m_stackView->insertWidget(m_stackView->count() - 1, entry->view());
    connect(entry, &VLSmartListEntryController::ruleChanged, this, &VLSmartListController::updateSaveButton);
    updateSaveButton();
    return entry;
}

void VLSmartListController::addEntry(VLSmartListEntryController *sender)
{
    // The new row goes to the bottom, whichever row asked for it.
    Q_UNUSED(sender);
    appendEntry();
    updateRemoveButtons();
    fitToRows();
}

void VLSmartListController::removeEntry(VLSmartListEntryController *entry)
{
    // A single row cannot go; its button is disabled, and a direct call is refused the same way.
    if (m_entryControllers.size() < 2 || !m_entryControllers.removeOne(entry))
        return;
    // The row is cut off from this sheet at once but deleted only when control is back in the
    // event loop, so a call that came from the row itself can still finish on it. Until then its
    // view is hidden and out of the layout.
    entry->setController(nullptr);
    entry->deleteLater();
    entry->view()->hide();
    m_stackView->removeWidget(entry->view());
    updateRemoveButtons();
    updateSaveButton();
    fitToRows();
}

void VLSmartListController::updateRemoveButtons()
{
    // The same limit of two as in removeEntry(), so the buttons agree with what it accepts.
    const bool removable = m_entryControllers.size() >= 2;
    for (VLSmartListEntryController *entry : std::as_const(m_entryControllers))
        entry->removeButton()->setEnabled(removable);
}

void VLSmartListController::updateSaveButton()
{
    // A rule that cannot be stored (a date rule without a date) would match nothing the user meant.
    bool storable = true;
    for (const VLSmartListEntryController *entry : std::as_const(m_entryControllers))
        storable = storable && entry->holdsStorableRule();
    // save() reads this enabled state as its own check, so it must be brought up to date after
    // each change to the rows.
    m_saveButton->setEnabled(storable);
}

void VLSmartListController::fitToRows()
{
    // The sheet grows with its rows until it would be taller than the window it covers.
    int rowsHeight = 8;
    for (const VLSmartListEntryController *entry : std::as_const(m_entryControllers))
        rowsHeight += entry->view()->sizeHint().height();
    // The height of everything but the rows. With a chrome of 200 and a window of 600, rows of 188
    // give a sheet of 388; rows of 608 would need 808, so the sheet stops at 600 and the box
    // scrolls.
    const int chrome
        = int(headerHeight) + 3 * m_nameField->sizeHint().height() + m_saveButton->sizeHint().height() + 60;
    // Without a parent window, 800 stands in for its height.
    const int limit = parentWidget() ? parentWidget()->window()->height() : 800;
    // The box keeps at least 80 for taller rows even when the window is lower than the chrome, and
    // the sheet's own cap never falls below 200.
    m_box->setMinimumHeight(std::min(rowsHeight, std::max(80, limit - chrome)));
    resize(width(), std::min(std::max(limit, 200), chrome + rowsHeight));
}

void VLSmartListController::clickAndOrButton()
{
    // Anything but the second entry, no selection included, counts as "all".
    m_andOrFlag = m_andOrPopUpButton->currentIndex() == 1 ? 1 : 0;
}

void VLSmartListController::save()
{
    VLManagedObjectContext *context = m_document.managedObjectContext();
    // A direct call is held to the same condition as the button: nothing is written while a rule
    // is not storable or there is no context.
    if (!context || !m_saveButton->isEnabled())
        return;
    QVariantList rules;
    for (const VLSmartListEntryController *entry : std::as_const(m_entryControllers))
        rules.append(entry->qualifierDictionary());

    VLSmartList *list = m_smartList;
    const bool isNew = !list;
    // A new list is inserted only now, so a cancelled sheet leaves no empty list in the context.
    if (isNew)
        list = context->insertNewObject<VLSmartList>(VLSmartList::entityName);
    if (!list)
        return;
    list->setQualifiers(rules);
    list->updateQualifierData();
    // Stored as true for "any" and false for "all", the reverse of what shouldUseAndQualifier()
    // answers. Rules and flag are both written before handleItems() below.
    list->setValue(VLSmartList::andOrFlagKey, m_andOrFlag != 0);

    const QHash<QString, VLManagedObject *> objects = context->oidObjectDictionary().value(m_document.itemEntityName());
    // Candidates are taken in the main list's order. An oid without an object of the item entity
    // is skipped, and without a main list the smart list is handed no items.
    QList<VLManagedObject *> items;
    if (const VLList *main = m_document.mainList()) {
        for (const QString &oid : main->itemOids()) {
            if (VLManagedObject *item = objects.value(oid))
                items.append(item);
        }
    }
    list->handleItems(items);
    list->updateExpirationDate();

    // A blank name is not stored, so an edited list keeps the one it had. Trimming serves this
    // test only; the name is stored as typed.
    if (!m_nameField->text().trimmed().isEmpty())
        list->setValue(VLList::nameKey, m_nameField->text());
    if (isNew) {
        QList<VLList *> lists = m_document.itemLists();
        // The size is read before the list is appended, so with three lists the new one gets order
        // 3, its own index.
        list->setValue(VLList::orderKey, qint64(lists.size()));
        lists.append(list);
        m_document.setItemLists(lists);
    }
    m_smartList = nullptr;
    m_document.updateChangeCount();
    // Comes last, because done() emits finished(), and its handlers should find the list and the
    // document up to date.
    done(1);
}

void VLSmartListController::cancel()
{
    m_smartList = nullptr;
    // The rows stay until the sheet is destroyed, so they are cut off from it here.
    for (VLSmartListEntryController *entry : std::as_const(m_entryControllers))
        entry->setController(nullptr);
    done(0);
}

void VLSmartListController::reject()
{
    // Escape and closing the window arrive here, so they end the sheet just as the Cancel button
    // does. cancel() calls done() and not reject(), so this does not loop.
    cancel();
}
