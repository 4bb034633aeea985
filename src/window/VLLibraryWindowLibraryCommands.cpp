// The library window's commands that work on the library as a whole: the two maintenance lists,
// the backfill and clear sheets, import, export and printing.

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "app/VLMainMenu.h"
#include "document/VLBibliographyExport.h"
#include "document/VLDocument.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "platform/VLLocalizedString.h"
#include "widgets/AlertCategory.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLBatchSheet.h"
#include "window/VLExportFormat.h"
#include "window/VLExportSheet.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLImportSheet.h"
#include "window/VLItemPrinting.h"
#include "window/VLLibraryMaintenance.h"
#include "window/VLLibraryWindow.h"
#include "window/VLPrintSheet.h"
#include "window/VLPrintView.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

void VLLibraryWindow::setUpLibraryCommands()
{
    setUpLibraryToolbar();
    // Whether each is enabled, its sheet included, is the menu validation's to say.
    addMenuCommand(VLMenuTag::Import, [this] { importItems(); });
    addMenuCommand(VLMenuTag::Export, [this] { exportItems(); });
    addMenuCommand(VLMenuTag::IPodExport, [this] { exportToIPod(); });
    addMenuCommand(VLMenuTag::PageSetup, [this] { runPageLayout(); });
    addMenuCommand(VLMenuTag::Print, [this] { printItems(int(VLMenuTag::Print)); });
    addMenuCommand(VLMenuTag::Backfill, [this] { backfillItems(); });
    addMenuCommand(VLMenuTag::ClearAttributes, [this] { clearAttributes(); });
    addMenuCommand(VLMenuTag::FindDuplicates, [this] { findDuplicates(); });
    addMenuCommand(VLMenuTag::FindUnlisted, [this] { findUnlisted(); });
}

void VLLibraryWindow::findUnlisted()
{
    const VLList *mainList = document().mainList();
    if (!mainList)
        return;
    addFoundList(VLLocalizedString(QStringLiteral("Unlisted")),
        VLLibraryMaintenance::unlistedOids(mainList->itemOids(), document().itemLists()));
}

void VLLibraryWindow::findDuplicates()
{
    const VLList *mainList = document().mainList();
    const QStringList keys = document().duplicateKeys();
    if (!mainList || keys.isEmpty())
        return;
    const QStringList oids = VLLibraryMaintenance::duplicateOids(
        mainList->itemOids(), keys, [this](const QString &oid, const QString &key) {
            const VLItem *item = document().itemForOid(oid);
            return item ? item->value(key).toString() : QString();
        });
    addFoundList(VLLocalizedString(QStringLiteral("Duplicates")), oids);
}

void VLLibraryWindow::addFoundList(const QString &name, const QStringList &oids)
{
    VLManagedObjectContext *context = document().managedObjectContext();
    if (!context)
        return;
    QList<VLList *> lists = document().itemLists();
    VLList *list = VLList::createInManagedObjectContext(*context, lists.size());
    list->setValue(VLList::nameKey, name);
    list->setItemOids(oids);
    list->updateListData();
    lists.append(list);
    document().setItemLists(lists);
    reloadListTableView();
    selectListRow(int(lists.size()));
    document().updateChangeCount();
}

// --- Printing ---------------------------------------------------------------------------------------------

void VLLibraryWindow::choosePrintableOids(int senderTag)
{
    QList<int> rows;
    if (VLColoredRowTableView *table = currentItemsTableView()) {
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows.append(index.row());
    }
    m_printableOids = VLItemPrinting::printableOids(senderTag, rows, displayedOids());
}

QString VLLibraryWindow::printHeaderListName() const
{
    const int row = selectedListRow();
    const QList<VLList *> lists = document().itemLists();
    const QString listName = row >= 1 && row <= lists.size() ? lists.at(row - 1)->value(VLList::nameKey).toString()
                                                             : VLLocalizedString(QStringLiteral("Library"));
    const VLBrowser *browser = m_filterBrowser->itemBrowser();
    return VLItemPrinting::headerListName(isListViewShown(), listName, browser->path(), VLBrowser::pathSeparator);
}

QVariantList VLLibraryWindow::printColumnDescriptions(const VLLayout *layout) const
{
    QList<VLLayout::TableColumn> columns;
    if (layout) {
        for (const QVariant &entry : layout->columns()) {
            const QVariantMap column = entry.toMap();
            columns.append(
                {column.value(VLLayout::identifierKey).toString(), column.value(VLLayout::widthKey).toDouble()});
        }
    } else {
        columns = tableColumns(m_itemsTableView);
    }
    return VLItemPrinting::columnDescriptions(columns, document().cellRules(), document().columnTables());
}

// --- Sheets: clear, backfill, import, export ---------------------------------------------------------

namespace {

using Command = void (VLLibraryWindow::*)();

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
    static const QList<ChooserCommand> commands {
        {"importItemsFromFile", &VLLibraryWindow::importItemsFromFile},
        {"importItemsFromLM", &VLLibraryWindow::importItemsFromLM},
        {"importItemsFromPD", &VLLibraryWindow::importItemsFromPD},
        {"importItemsFromBK", &VLLibraryWindow::importItemsFromBK},
        {"importItemsFromV1", &VLLibraryWindow::importItemsFromV1},
        {"exportItemsToFile", &VLLibraryWindow::exportItemsToFile},
        {"exportCoverImages", &VLLibraryWindow::exportCoverImages},
        {"exportItemsToHTML", &VLLibraryWindow::exportItemsToHTML},
        {"exportItemsToHTMLiPhone", &VLLibraryWindow::exportItemsToHTMLiPhone},
        {"exportItemsToXML", &VLLibraryWindow::exportItemsToXML},
        {"exportItemsToBibtex", &VLLibraryWindow::exportItemsToBibtex, true},
        {"exportItemsToMLA", &VLLibraryWindow::exportItemsToMLA, true},
    };
    return commands;
}

const QString bookItemType = QStringLiteral("Book");

} // namespace

bool VLLibraryWindow::answersChooserCommand(const QString &name) const
{
    for (const ChooserCommand &entry : chooserCommands()) {
        if (name == QLatin1String(entry.name))
            return !entry.booksOnly || document().itemType() == bookItemType;
    }
    return false;
}

bool VLLibraryWindow::performChooserCommand(const QString &name)
{
    if (!answersChooserCommand(name))
        return false;
    for (const ChooserCommand &entry : chooserCommands()) {
        if (name == QLatin1String(entry.name))
            (this->*entry.command)();
    }
    return true;
}

void VLLibraryWindow::clearAttributes()
{
    runBatchSheet(VLSheetRegistry::clearAttributesControllerName);
}

void VLLibraryWindow::backfillItems()
{
    runBatchSheet(VLSheetRegistry::backfillControllerName);
}

void VLLibraryWindow::runBatchSheet(const QString &className)
{
    if (m_batchSheet)
        return;
    // Made afresh for every opening, so that nothing of an earlier run shows; the sheet host keeps
    // it while it is open.
    std::unique_ptr<VLSheet> made = VLSheetRegistry::shared().make(className, document(), this);
    auto *sheet = dynamic_cast<VLBatchSheet *>(made.get());
    if (!sheet)
        return;
    sheet->clear();
    sheet->handleItems(selectedItems());
    const bool isBackfill = className == VLSheetRegistry::backfillControllerName;
    m_batchSheet = sheet;
    const bool opened = sheets().runOnce(std::move(made), [this, sheet, isBackfill](int result) {
        m_batchSheet = nullptr;
        // The chosen attributes are kept whether or not the user went ahead.
        if (isBackfill)
            VLLibraryMaintenance::storeChosenKeys(document(), VLDocument::backfillKeysKey, sheet->attributesToFetch());
        if (result == QDialog::Accepted)
            reloadAfterItemsChanged();
    });
    if (!opened)
        m_batchSheet = nullptr;
}

void VLLibraryWindow::reloadAfterItemsChanged()
{
    reloadItemsTable();
    m_filterBrowser->itemBrowser()->loadColumnZero();
    setSubItemOids({});
    updateItemStatistics();
}

void VLLibraryWindow::importItems()
{
    auto *chooser = sheets().sheet<VLImportSheet>(VLSheetRegistry::importConfigurationControllerName);
    if (!chooser)
        return;
    chooser->reset();
    sheets().run(chooser, [this, chooser](int result) {
        if (result == QDialog::Accepted)
            performChooserCommand(chooser->selectorString());
    });
}

void VLLibraryWindow::runImportSheet(const QString &className)
{
    auto *sheet = sheets().sheet<VLImportSheet>(className);
    if (!sheet)
        return;
    if (className == VLSheetRegistry::itemImportControllerName)
        sheet->clear();
    else
        sheet->reset();
    sheets().run(sheet, [this](int result) {
        if (result == QDialog::Accepted)
            completeImportSheet();
    });
}

void VLLibraryWindow::importItemsFromFile()
{
    runImportSheet(VLSheetRegistry::itemImportControllerName);
}

void VLLibraryWindow::importItemsFromLM()
{
    runImportSheet(VLSheetRegistry::importLMControllerName);
}

void VLLibraryWindow::importItemsFromPD()
{
    runImportSheet(VLSheetRegistry::importPDControllerName);
}

void VLLibraryWindow::importItemsFromBK()
{
    runImportSheet(VLSheetRegistry::importBKControllerName);
}

void VLLibraryWindow::importItemsFromV1()
{
    runImportSheet(VLSheetRegistry::importV1ControllerName);
}

void VLLibraryWindow::completeImportSheet()
{
    reloadListTableView();
    reloadAfterItemsChanged();
}

// --- Export -------------------------------------------------------------------------------------------

namespace {

// The classes of the chooser's formats that write each export.
const QString delimitedTextClass = QStringLiteral("VLExportController");
const QString xmlClass = QStringLiteral("VLExportToXMLController");
const QString htmlClass = QStringLiteral("VLExportToHTMLController");
const QString htmlPhoneClass = QStringLiteral("VLExportToHTMLiPhoneController");
const QString coverImagesClass = QStringLiteral("VLExportCoverImagesController");

} // namespace

void VLLibraryWindow::exportItems()
{
    auto *chooser = sheets().sheet<VLExportSheet>(VLSheetRegistry::exportConfigurationControllerName);
    if (!chooser)
        return;
    chooser->reset();
    sheets().run(chooser, [this, chooser](int result) {
        if (result == QDialog::Accepted && chooser->shouldExport())
            performChooserCommand(chooser->selectorString());
    });
}

QFileDialog *VLLibraryWindow::savePanel() const
{
    return m_savePanel;
}

QMessageBox *VLLibraryWindow::exportWarning() const
{
    return m_exportWarning;
}

void VLLibraryWindow::runSavePanel(const QString &fileType, std::function<void(int, const QString &)> completion)
{
    if (m_savePanel)
        m_savePanel->deleteLater();
    auto *panel = new QFileDialog(this);
    m_savePanel = panel;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    if (!fileType.isEmpty()) {
        panel->setNameFilter(QStringLiteral("*.%1").arg(fileType));
        panel->setDefaultSuffix(fileType);
    }
    connect(panel, &QDialog::finished, this, [panel, fileType, completion = std::move(completion)](int result) {
        QString path = result == QDialog::Accepted ? panel->selectedFiles().value(0) : QString();
        // The file is of the format's type whatever name was typed.
        if (!path.isEmpty() && !fileType.isEmpty() && QFileInfo(path).suffix() != fileType)
            path += QLatin1Char('.') + fileType;
        completion(path.isEmpty() ? QDialog::Rejected : result, path);
    });
    panel->open();
}

void VLLibraryWindow::warnExportFailed(const QString &reason)
{
    if (m_exportWarning)
        m_exportWarning->deleteLater();
    m_exportWarning
        = VLCategory::warningAlertWithTitle(VLLocalizedString(QStringLiteral("Export Failed")), reason, this);
    m_exportWarning->setAttribute(Qt::WA_DeleteOnClose);
    m_exportWarning->setWindowModality(Qt::WindowModal);
    m_exportWarning->open();
}

void VLLibraryWindow::writeExportText(const QString &text, const QString &path)
{
    if (text.isNull())
        return;
    QString error;
    if (VLBibliographyExport::writeFile(text.toUtf8(), path, &error) == VLBibliographyExport::Outcome::Failed)
        warnExportFailed(error);
}

void VLLibraryWindow::runFormatExport(const QString &fileType, const QString &className,
    std::function<void(VLExportFormat &)> onAnyResult, std::function<void(VLExportFormat &, const QString &)> onOK)
{
    runSavePanel(fileType, [this, className, onAnyResult, onOK](int result, const QString &path) {
        auto *chooser = sheets().sheet<VLExportSheet>(VLSheetRegistry::exportConfigurationControllerName);
        VLExportFormat *format = chooser ? chooser->controllerForClassNamed(className) : nullptr;
        if (!format)
            return;
        if (onAnyResult)
            onAnyResult(*format);
        if (result == QDialog::Accepted)
            onOK(*format, path);
    });
}

QStringList VLLibraryWindow::oidsToExport()
{
    auto *chooser = sheets().sheet<VLExportSheet>(VLSheetRegistry::exportConfigurationControllerName);
    return chooser ? chooser->oidsToExport() : QStringList();
}

void VLLibraryWindow::exportItemsToFile()
{
    runFormatExport(
        QStringLiteral("txt"), delimitedTextClass,
        [this](VLExportFormat &format) {
            VLLibraryMaintenance::storeChosenKeys(
                document(), VLDocument::fileExportKeysKey, format.attributesToExport());
        },
        [this](VLExportFormat &format, const QString &path) {
            format.setOids(oidsToExport());
            writeExportText(format.exportString(), path);
        });
}

void VLLibraryWindow::exportItemsToXML()
{
    runFormatExport(QStringLiteral("xml"), xmlClass, {}, [this](VLExportFormat &format, const QString &path) {
        format.setOids(oidsToExport());
        writeExportText(format.exportString(), path);
    });
}

void VLLibraryWindow::exportFormatToFile(VLExportFormat &format, const QString &path)
{
    QString error;
    if (!format.exportToFile(path, &error))
        warnExportFailed(error.isEmpty()
                ? VLLocalizedString(QStringLiteral("The export to \u201c%1\u201d could not be written."))
                      .arg(QFileInfo(path).fileName())
                : error);
}

void VLLibraryWindow::exportItemsToHTML()
{
    runFormatExport(
        QString(), htmlClass,
        [this](VLExportFormat &format) {
            const QVariantMap options = format.exportToHTMLDictionary();
            if (options == document().exportToHTMLDictionary())
                return;
            document().setWindowDisplayValue(VLDocument::exportToHTMLDictionaryKey, options);
            document().saveWindowDisplayDictionary();
        },
        [this](VLExportFormat &format, const QString &path) {
            format.setOids(oidsToExport());
            exportFormatToFile(format, path);
        });
}

void VLLibraryWindow::exportItemsToHTMLiPhone()
{
    runFormatExport(QString(), htmlPhoneClass, {}, [this](VLExportFormat &format, const QString &path) {
        auto *chooser = sheets().sheet<VLExportSheet>(VLSheetRegistry::exportConfigurationControllerName);
        format.setExportAll(chooser->exportAll());
        format.setLists(chooser->lists());
        exportFormatToFile(format, path);
    });
}

void VLLibraryWindow::exportCoverImages()
{
    runFormatExport(QString(), coverImagesClass, {}, [this](VLExportFormat &format, const QString &path) {
        format.setOids(oidsToExport());
        exportFormatToFile(format, path);
    });
}

void VLLibraryWindow::exportItemsToBibtex()
{
    runSavePanel(QStringLiteral("bib"), [this](int result, const QString &path) {
        QString error;
        if (result == QDialog::Accepted
            && document().exportItemsToBibtex(oidsToExport(), path, &error) == VLBibliographyExport::Outcome::Failed)
            warnExportFailed(error);
    });
}

void VLLibraryWindow::exportItemsToMLA()
{
    runSavePanel(QStringLiteral("rtf"), [this](int result, const QString &path) {
        QString error;
        if (result == QDialog::Accepted
            && document().exportItemsToMLA(oidsToExport(), path, &error) == VLBibliographyExport::Outcome::Failed)
            warnExportFailed(error);
    });
}

void VLLibraryWindow::exportToIPod()
{
    auto *sheet = sheets().sheet<VLExportSheet>(VLSheetRegistry::iPodExportControllerName);
    if (!sheet)
        return;
    sheet->clear();
    sheet->reset();
    sheets().run(sheet, [this, sheet](int) {
        VLLibraryMaintenance::storeChosenKeys(document(), VLDocument::iPodExportKeysKey, sheet->attributesToExport());
    });
}

// --- Printing ---------------------------------------------------------------------------------------------

QPrinter &VLLibraryWindow::printer()
{
    if (!m_printer)
        m_printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void VLLibraryWindow::printItems(int senderTag)
{
    auto *sheet = sheets().sheet<VLPrintSheet>(VLSheetRegistry::printConfigurationControllerName);
    if (!sheet)
        return;
    choosePrintableOids(senderTag);
    sheet->reset();
    sheets().run(sheet, [this](int result) {
        if (result == QDialog::Accepted)
            completePrintItemsSheet();
    });
}

void VLLibraryWindow::completePrintItemsSheet()
{
    auto *sheet = sheets().sheet<VLPrintSheet>(VLSheetRegistry::printConfigurationControllerName);
    if (!sheet)
        return;
    VLPrintViewRequest request;
    request.document = &document();
    request.itemType = document().itemType();
    for (const QString &oid : std::as_const(m_printableOids)) {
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
        request.columnArray = printColumnDescriptions(layout ? &*layout : nullptr);
        request.listName = printHeaderListName();
        request.headerString = sheet->headerString();
        request.shouldPrintDate = sheet->shouldPrintDate();
        break;
    }
    case VLPrintSheet::Labels: {
        viewName = VLSheetRegistry::labelItemPrintViewName;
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

void VLLibraryWindow::printShowingPrintPanel(bool showPanel, std::unique_ptr<VLPrintView> view)
{
    if (!showPanel) {
        view->print(printer());
        return;
    }
    if (m_printPanel)
        return;
    auto *panel = new QPrintDialog(&printer(), this);
    m_printPanel = panel;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    std::shared_ptr<VLPrintView> pending(std::move(view));
    connect(panel, &QDialog::finished, this, [this, pending](int result) {
        if (result == QDialog::Accepted)
            pending->print(printer());
    });
    panel->open();
}

void VLLibraryWindow::runPageLayout()
{
    if (m_pageSetupPanel)
        return;
    // The dialog changes the library's page settings when the user confirms.
    auto *panel = new QPageSetupDialog(&printer(), this);
    m_pageSetupPanel = panel;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->open();
}
