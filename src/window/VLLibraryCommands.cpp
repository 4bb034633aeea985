/*
 * Carries out the library window's commands: making lists of found items, batch changes, import,
 * export and printing. A typical command gets a sheet, prepares it, runs it and returns; the work
 * follows in a callback once the user accepts. The import chooser answers with a command's name,
 * which is looked up in a fixed table of methods. Printing shares m_printableOids between its two
 * halves: printItems() fills it before the sheet opens, and completePrintItemsSheet() reads it
 * afterwards. One printer serves both printing and page setup, so the page layout carries over
 * from one to the other.
 */
#include "window/VLLibraryCommands.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "document/VLDocument.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLBatchSheet.h"
#include "window/VLExportSheet.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLImportSheet.h"
#include "window/VLItemPrinting.h"
#include "window/VLLibraryCommandsOwner.h"
#include "window/VLLibraryMaintenance.h"
#include "window/VLLibraryWindowContext.h"
#include "window/VLPrintSheet.h"
#include "window/VLPrintView.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

VLLibraryCommands::VLLibraryCommands(VLLibraryWindowContext &context, VLLibraryCommandsOwner &owner, QWidget &window)
    : m_context(context)
    , m_owner(owner)
    , m_window(window)
{
}

// Defined here, where QPrinter is a complete type, as the unique_ptr holding the printer needs to
// delete it.
VLLibraryCommands::~VLLibraryCommands() = default;

VLDocument &VLLibraryCommands::document() const
{
    return m_context.document();
}

// A list is added even when nothing was found, so the user then sees an empty "Unlisted" list.
void VLLibraryCommands::findUnlisted()
{
    const VLList *mainList = document().mainList();
    if (!mainList)
        return;
    addFoundList(VLLocalizedString(QStringLiteral("Unlisted")),
        VLLibraryMaintenance::unlistedOids(mainList->itemOids(), document().itemLists()));
}

// Compares the items of the main list by the keys the document names; without keys there is
// nothing to compare by, so no list is made.
void VLLibraryCommands::findDuplicates()
{
    const VLList *mainList = document().mainList();
    const QStringList keys = document().duplicateKeys();
    if (!mainList || keys.isEmpty())
        return;
    const QStringList oids = VLLibraryMaintenance::duplicateOids(
        mainList->itemOids(), keys, [this](const QString &oid, const QString &key) {
            // Values are compared as text. An oid without an item gives the empty text for each
            // key, the same as an item whose value is missing.
            const VLItem *item = document().itemForOid(oid);
            return item ? item->value(key).toString() : QString();
        });
    addFoundList(VLLocalizedString(QStringLiteral("Duplicates")), oids);
}

void VLLibraryCommands::addFoundList(const QString &name, const QStringList &oids)
{
    VLManagedObjectContext *context = document().managedObjectContext();
    if (!context)
        return;
    QList<VLList *> lists = document().itemLists();
    // The size is read before the append, so it equals the index the new list will have: with 3
    // lists it is 3.
    VLList *list = VLList::createInManagedObjectContext(*context, lists.size());
    list->setValue(VLList::nameKey, name);
    list->setItemOids(oids);
    list->updateListData();
    lists.append(list);
    // The append changed just the local list, so the document has to be given the longer one
    // before the table reloads from it.
    document().setItemLists(lists);
    m_owner.reloadListTableView();
    // Row 0 stands for the whole library, so the list at index n has row n + 1. After the append,
    // the last of 4 lists is at index 3 and row 4, which is the size. The reload must come first,
    // or the row would not be there to select.
    m_owner.selectListRow(int(lists.size()));
    document().updateChangeCount();
}

// --- Printing ---------------------------------------------------------------------------------------------

void VLLibraryCommands::choosePrintableOids(int senderTag)
{
    // Stays empty when no table is current or no row is selected; the tag and the displayed oids
    // are then all that printableOids() has to go by. Qt's selectedRows() reports a row when all
    // its columns are selected.
    QList<int> rows;
    if (VLColoredRowTableView *table = m_context.currentItemsTableView()) {
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows.append(index.row());
    }
    m_printableOids = VLItemPrinting::printableOids(senderTag, rows, m_context.displayedOids());
}

QString VLLibraryCommands::printHeaderListName() const
{
    const int row = m_context.selectedListRow();
    const QList<VLList *> lists = document().itemLists();
    // Row r belongs to the list at index r - 1: row 3 is lists.at(2). Row 0, no selection (-1) and
    // a row past the end all give the library's name.
    const QString listName = row >= 1 && row <= lists.size() ? lists.at(row - 1)->value(VLList::nameKey).toString()
                                                             : VLLocalizedString(QStringLiteral("Library"));
    const VLBrowser *browser = m_owner.filterBrowserController()->itemBrowser();
    return VLItemPrinting::headerListName(
        m_context.isListViewShown(), listName, browser->path(), VLBrowser::pathSeparator);
}

// Takes identifiers and widths from the layout, or from the window's item table when the layout is
// null. Both are brought into the same form first, so that one call builds the descriptions.
QVariantList VLLibraryCommands::printColumnDescriptions(const VLLayout *layout) const
{
    QList<VLLayout::TableColumn> columns;
    if (layout) {
        for (const QVariant &entry : layout->columns()) {
            const QVariantMap column = entry.toMap();
            columns.append(
                {column.value(VLLayout::identifierKey).toString(), column.value(VLLayout::widthKey).toDouble()});
        }
    } else {
        columns = m_owner.tableColumns(m_context.itemsTableView());
    }
    return VLItemPrinting::columnDescriptions(columns, document().cellRules(), document().columnTables());
}

// --- Sheets: clear, backfill, import, export ---------------------------------------------------------

namespace {

using Command = void (VLLibraryCommands::*)();

// Ties the name a sheet hands back to the method it stands for. The name is a plain literal
// compared as Latin-1, so it must stay ASCII.
struct ChooserCommand
{
    const char *name;
    Command command;
    // Offered by book libraries only.
    bool booksOnly = false;
};

// The commands a chooser may name, and nothing else: a name from a sheet never reaches anything
// the window does not list here.
const QList<ChooserCommand> &chooserCommands()
{
    // Built once, at the first call. Names must be unique here, because performChooserCommand()
    // runs each entry that matches.
    static const QList<ChooserCommand> commands {
        {"importItemsFromFile", &VLLibraryCommands::importItemsFromFile},
        {"importItemsFromLM", &VLLibraryCommands::importItemsFromLM},
        {"importItemsFromPD", &VLLibraryCommands::importItemsFromPD},
        {"importItemsFromBK", &VLLibraryCommands::importItemsFromBK},
        {"importItemsFromV1", &VLLibraryCommands::importItemsFromV1},
        {"exportItemsToFile", &VLLibraryCommands::exportItemsToFile},
        {"exportCoverImages", &VLLibraryCommands::exportCoverImages},
        {"exportItemsToHTML", &VLLibraryCommands::exportItemsToHTML},
        {"exportItemsToHTMLiPhone", &VLLibraryCommands::exportItemsToHTMLiPhone},
        {"exportItemsToXML", &VLLibraryCommands::exportItemsToXML},
        {"exportItemsToBibtex", &VLLibraryCommands::exportItemsToBibtex, true},
        {"exportItemsToMLA", &VLLibraryCommands::exportItemsToMLA, true},
    };
    return commands;
}

const QString bookItemType = QStringLiteral("Book");

} // namespace

// The comparison is exact, including case. A command for books is refused in other libraries as
// though its name were unknown.
bool VLLibraryCommands::answersChooserCommand(const QString &name) const
{
    for (const ChooserCommand &entry : chooserCommands()) {
        if (name == QLatin1String(entry.name))
            return !entry.booksOnly || document().itemType() == bookItemType;
    }
    return false;
}

bool VLLibraryCommands::performChooserCommand(const QString &name)
{
    // This check also enforces the limit to book libraries; the loop below looks at names alone.
    if (!answersChooserCommand(name))
        return false;
    for (const ChooserCommand &entry : chooserCommands()) {
        if (name == QLatin1String(entry.name))
            (this->*entry.command)();
    }
    // True says that the name was accepted and its method called, not that an import or export was
    // carried through.
    return true;
}

void VLLibraryCommands::clearAttributes()
{
    runBatchSheet(VLSheetRegistry::clearAttributesControllerName);
}

void VLLibraryCommands::backfillItems()
{
    runBatchSheet(VLSheetRegistry::backfillControllerName);
}

// Shared by clearing and backfilling, which differ here in the sheet's class and in whether the
// chosen attributes are stored. m_batchSheet is set while a batch sheet is open, and a second
// opening is ignored until then.
void VLLibraryCommands::runBatchSheet(const QString &className)
{
    if (m_batchSheet)
        return;
    // Made afresh for every opening, so that nothing of an earlier run shows; the sheet host keeps
    // it while it is open.
    std::unique_ptr<VLSheet> made = VLSheetRegistry::shared().make(className, document(), &m_window);
    // Gives null both when no sheet was made and when it is of another class; a sheet of another
    // class is destroyed on return.
    auto *sheet = dynamic_cast<VLBatchSheet *>(made.get());
    if (!sheet)
        return;
    sheet->clear();
    // The items are those selected at opening; the sheet gets no further selection from here.
    sheet->handleItems(m_context.selectedItems());
    const bool isBackfill = className == VLSheetRegistry::backfillControllerName;
    // Set before the sheet runs, so that the callback's reset comes after it even if the callback
    // is called at once. The plain pointer stays usable after the move below, which hands over
    // ownership without moving the sheet itself.
    m_batchSheet = sheet;
    const bool opened = m_owner.sheets().runOnce(std::move(made), [this, sheet, isBackfill](int result) {
        m_batchSheet = nullptr;
        // The chosen attributes are kept whether or not the user went ahead.
        if (isBackfill)
            VLLibraryMaintenance::storeChosenKeys(document(), VLDocument::backfillKeysKey, sheet->attributesToFetch());
        if (result == QDialog::Accepted)
            m_context.reloadAfterItemsChanged();
    });
    // If the pointer stayed set after a failed opening, the test at the top would turn away later
    // batch sheets.
    if (!opened)
        m_batchSheet = nullptr;
}

// Runs in two stages: this sheet chooses the kind of import, and accepting it starts the named
// command, which opens that import's own sheet. A name that is not in the table does nothing.
void VLLibraryCommands::importItems()
{
    auto *chooser = m_owner.sheets().sheet<VLImportSheet>(VLSheetRegistry::importConfigurationControllerName);
    if (!chooser)
        return;
    chooser->reset();
    m_owner.sheets().run(chooser, [this, chooser](int result) {
        if (result == QDialog::Accepted)
            performChooserCommand(chooser->selectorString());
    });
}

// The sheet for importing from a file is prepared with clear(), the others with reset().
// Cancelling leaves the window's tables as they are, without a reload.
void VLLibraryCommands::runImportSheet(const QString &className)
{
    auto *sheet = m_owner.sheets().sheet<VLImportSheet>(className);
    if (!sheet)
        return;
    if (className == VLSheetRegistry::itemImportControllerName)
        sheet->clear();
    else
        sheet->reset();
    m_owner.sheets().run(sheet, [this](int result) {
        if (result == QDialog::Accepted)
            completeImportSheet();
    });
}

void VLLibraryCommands::importItemsFromFile()
{
    runImportSheet(VLSheetRegistry::itemImportControllerName);
}

void VLLibraryCommands::importItemsFromLM()
{
    runImportSheet(VLSheetRegistry::importLMControllerName);
}

void VLLibraryCommands::importItemsFromPD()
{
    runImportSheet(VLSheetRegistry::importPDControllerName);
}

void VLLibraryCommands::importItemsFromBK()
{
    runImportSheet(VLSheetRegistry::importBKControllerName);
}

void VLLibraryCommands::importItemsFromV1()
{
    runImportSheet(VLSheetRegistry::importV1ControllerName);
}

void VLLibraryCommands::completeImportSheet()
{
    m_owner.reloadListTableView();
    m_context.reloadAfterItemsChanged();
}

// --- Export -------------------------------------------------------------------------------------------

// The export sheet does the whole export: the window only opens it, and its commands of the
// formats hand their name to it.
VLExportSheet *VLLibraryCommands::exportSheet() const
{
    return m_owner.sheets().sheet<VLExportSheet>(VLSheetRegistry::exportConfigurationControllerName);
}

// The sheet is reset before it opens, and the chosen export starts after the user accepts, from
// the callback.
void VLLibraryCommands::exportItems()
{
    VLExportSheet *sheet = exportSheet();
    if (!sheet)
        return;
    sheet->reset();
    m_owner.sheets().run(sheet, [sheet](int result) {
        if (result == QDialog::Accepted)
            sheet->exportChosenKind();
    });
}

// Null when there is no export sheet, so callers have to test the result; the same holds for
// exportWarning().
QFileDialog *VLLibraryCommands::savePanel() const
{
    VLExportSheet *sheet = exportSheet();
    return sheet ? sheet->savePanel() : nullptr;
}

QMessageBox *VLLibraryCommands::exportWarning() const
{
    VLExportSheet *sheet = exportSheet();
    return sheet ? sheet->exportWarning() : nullptr;
}

void VLLibraryCommands::exportWithCommand(const QString &name)
{
    if (VLExportSheet *sheet = exportSheet())
        sheet->exportWithCommand(name);
}

// Here and in the other format commands below, the name passed on is the same text as the
// command's entry in chooserCommands(); keep the two alike when renaming.
void VLLibraryCommands::exportItemsToFile()
{
    exportWithCommand(QStringLiteral("exportItemsToFile"));
}

void VLLibraryCommands::exportItemsToXML()
{
    exportWithCommand(QStringLiteral("exportItemsToXML"));
}

void VLLibraryCommands::exportItemsToHTML()
{
    exportWithCommand(QStringLiteral("exportItemsToHTML"));
}

void VLLibraryCommands::exportItemsToHTMLiPhone()
{
    exportWithCommand(QStringLiteral("exportItemsToHTMLiPhone"));
}

void VLLibraryCommands::exportCoverImages()
{
    exportWithCommand(QStringLiteral("exportCoverImages"));
}

// The limit to book libraries is applied in answersChooserCommand(), so a direct call goes to the
// sheet whatever the library's item type.
void VLLibraryCommands::exportItemsToBibtex()
{
    exportWithCommand(QStringLiteral("exportItemsToBibtex"));
}

void VLLibraryCommands::exportItemsToMLA()
{
    exportWithCommand(QStringLiteral("exportItemsToMLA"));
}

// Uses the same sheet class as the other exports under a different registered name. No callback is
// passed, so nothing is done here when the sheet ends.
void VLLibraryCommands::exportToIPod()
{
    auto *sheet = m_owner.sheets().sheet<VLExportSheet>(VLSheetRegistry::iPodExportControllerName);
    if (!sheet)
        return;
    sheet->clear();
    sheet->reset();
    m_owner.sheets().run(sheet);
}

// --- Printing ---------------------------------------------------------------------------------------------

QPrinter &VLLibraryCommands::printer()
{
    // Made at first use and then kept, so that a layout chosen in page setup is still there for
    // the next print.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void VLLibraryCommands::printItems(int senderTag)
{
    auto *sheet = m_owner.sheets().sheet<VLPrintSheet>(VLSheetRegistry::printConfigurationControllerName);
    if (!sheet)
        return;
    // The oids are chosen before the sheet is reset because the sheet is given them, and they are
    // kept in the member because printing starts later, from the callback.
    choosePrintableOids(senderTag);
    sheet->reset(m_printableOids);
    m_owner.sheets().run(sheet, [this](int result) {
        if (result == QDialog::Accepted)
            completePrintItemsSheet();
    });
}

// Runs after the sheet was accepted. It asks the host for the sheet again by the same name and
// reads the user's choices from it.
void VLLibraryCommands::completePrintItemsSheet()
{
    auto *sheet = m_owner.sheets().sheet<VLPrintSheet>(VLSheetRegistry::printConfigurationControllerName);
    if (!sheet)
        return;
    VLPrintViewRequest request;
    request.document = &document();
    request.itemType = document().itemType();
    for (const QString &oid : std::as_const(m_printableOids)) {
        // Oids that no longer lead to an item are left out, so the request may hold fewer items
        // than were chosen.
        if (VLItem *item = document().itemForOid(oid))
            request.items.append(item);
    }
    request.printInfo = printer().pageLayout();
    QString viewName;
    switch (sheet->printChoice()) {
    case VLPrintSheet::OneItemPerPage:
        viewName = VLSheetRegistry::singleItemPrintControllerName;
        break;
    case VLPrintSheet::ListWithColumns: {
        viewName = VLSheetRegistry::multipleItemPrintViewName;
        const std::optional<VLLayout> layout = sheet->layout();
        // A null pointer makes printColumnDescriptions() use the window's own columns. The pointer
        // refers to the local optional, so it must not be kept beyond this call.
        request.columnArray = printColumnDescriptions(layout ? &*layout : nullptr);
        request.listName = printHeaderListName();
        request.headerString = sheet->headerString();
        request.shouldPrintDate = sheet->shouldPrintDate();
        break;
    }
    case VLPrintSheet::Labels: {
        viewName = VLSheetRegistry::labelItemPrintViewName;
        // A copy of the label's description, so the start values added below do not reach the
        // sheet's dictionary. An unknown label name gives an empty map that holds just those two.
        QVariantMap label = sheet->labelTypeDictionary().value(sheet->labelName()).toMap();
        label.insert(QStringLiteral("startIndex"), sheet->startIndex());
        label.insert(QStringLiteral("startIndexFlag"), sheet->startIndexFlag());
        request.attributeKey = sheet->labelKey();
        request.labelDictionary = label;
        break;
    }
    default:
        return;
    }
    if (std::unique_ptr<VLPrintView> view = VLSheetRegistry::shared().makePrintView(viewName, request))
        printShowingPrintPanel(m_showsPrintPanel, std::move(view));
}

// Takes over the view. Without the panel it prints at once and the view is destroyed on return;
// with the panel, printing waits for the user's answer.
void VLLibraryCommands::printShowingPrintPanel(bool showPanel, std::unique_ptr<VLPrintView> view)
{
    if (!showPanel) {
        view->print(printer());
        return;
    }
    // While a panel is open another request is dropped, together with its view.
    if (m_printPanel)
        return;
    auto *panel = new QPrintDialog(&printer(), &m_window);
    m_printPanel = panel;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    // open() returns before the user answers, so the handler must own the view until then. A
    // shared pointer keeps the lambda copyable, which a captured unique_ptr would not.
    std::shared_ptr<VLPrintView> pending(std::move(view));
    connect(panel, &QDialog::finished, this, [this, pending](int result) {
        // The signal comes on cancelling as well, hence the test of the result.
        if (result == QDialog::Accepted)
            pending->print(printer());
    });
    panel->open();
}

void VLLibraryCommands::runPageLayout()
{
    if (m_pageSetupPanel)
        return;
    // The dialog changes the library's page settings when the user confirms.
    auto *panel = new QPageSetupDialog(&printer(), &m_window);
    // The remembered panel stops a second one from opening beside it; Qt deletes the dialog when
    // it closes.
    m_pageSetupPanel = panel;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->open();
}
