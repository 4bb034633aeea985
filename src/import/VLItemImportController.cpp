/*
 * Runs a dialog that loads a delimited text file, lets the user match its columns to the library's
 * attributes and hands its rows over for import. The mapping lives in the table's model, while the
 * rows, the delimiter and the count of replaced lines are kept here, so loading and clearing must
 * change both sides together. The summary is worked out again from both whenever the model reports
 * a change. Widgets are built once, but the targets and the table's cells are set up again for
 * each new document. Saving and cancelling both end in the dialog's done(), with different
 * results.
 */
#include "import/VLItemImportController.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "document/VLDocument.h"
#include "foundation/VLFont.h"
#include "import/VLImportButtonBar.h"
#include "import/VLImportMappingHeaderView.h"
#include "import/VLImportPopUpCell.h"
#include "import/VLImportSheets.h"
#include "import/readers/VLDelimitedTextReader.h"
#include "model/VLLayout.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLCheckboxButtonCell.h"
#include "widgets/VLStandardTableView.h"
#include "widgets/VLTableColumn.h"
#include "window/VLSheetRegistry.h"

namespace {

constexpr QSize sheetSize {660, 470};
constexpr int margin = 20;
constexpr qreal popUpFontSize = 10;
// Room for a pop-up button of the small size.
constexpr int rowHeight = 22;

} // namespace

VLItemImportController::VLItemImportController(VLDocument &document, QWidget *parent)
    : m_document(&document)
    , m_window(new QDialog(parent))
    , m_model(new VLImportMappingModel(this))
    , m_fileChooser(VLImportFileChooser::make())
{
    // The widgets must exist first, as setting up for the document clears the path field and the
    // summary and then dresses the table.
    build();
    setUpForDocument();
}

VLItemImportController::~VLItemImportController()
{
    // The dialog has a parent that may have destroyed it already. The QPointer is null by then,
    // and deleting null does nothing.
    delete m_window.data();
}

void VLItemImportController::setFileChooserFactory(FileChooserFactory factory)
{
    // A sheet takes its chooser in its constructor, so a factory set later does not reach sheets
    // that already exist.
    VLImportFileChooser::setFactory(std::move(factory));
}

void VLItemImportController::setVlDocument(VLDocument *document)
{
    // Null or the document already shown changes nothing, so a loaded file and its mapping survive
    // such a call.
    if (!document || document == m_document)
        return;
    m_document = document;
    setUpForDocument();
}

void VLItemImportController::setUpForDocument()
{
    // The loaded mapping names targets of the former document, so it goes before the new targets
    // come in.
    clear();
    if (!m_document)
        return;
    // The targets come from the library, once: its kind does not change.
    const VLTextImportConversion::Attributes &attributes = m_document->importableAttributesDictionary();
    // The targets must be in the model before buildTable(), which fills the target pop-up from the
    // model's list.
    m_model->setTargets(attributes, VLTextImportConversion::toColumns(attributes));
    buildTable();
}

void VLItemImportController::build()
{
    m_window->setObjectName(VLSheetRegistry::itemImportControllerName);
    m_window->setWindowTitle(VLLocalizedString(QStringLiteral("Import File")));
    m_window->resize(sheetSize);
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(margin, margin, margin, margin);

    // The label and the button fit their titles; the path field takes the width between them.
    auto *pathRow = new QHBoxLayout;
    m_filePathLabel = new QLabel(VLLocalizedString(QStringLiteral("Import File")), m_window);
    m_filePathLabel->setObjectName(QStringLiteral("filePathLabel"));
    m_filePathField = new QLineEdit(m_window);
    m_filePathField->setObjectName(QStringLiteral("filePathField"));
    m_filePathField->setReadOnly(true);
    m_filePathButton = new QPushButton(VLLocalizedString(QStringLiteral("Load File")), m_window);
    m_filePathButton->setObjectName(QStringLiteral("filePathButton"));
    // Push buttons in a QDialog are auto-default from the start. Without this, Return could open
    // the file panel instead of pressing the sheet's own default button.
    m_filePathButton->setAutoDefault(false);
    pathRow->addWidget(m_filePathLabel);
    pathRow->addWidget(m_filePathField, 1);
    pathRow->addWidget(m_filePathButton);
    layout->addLayout(pathRow);

    m_instructionsLabel = new QLabel(
        VLLocalizedString(QStringLiteral("If you are importing into a column that can contain multiple entries, you "
                                         "should specify whether the column you are importing from contains an "
                                         "internal delimiter or not.  If so, enter the delimiter in the 'value' "
                                         "column, otherwise you can leave it blank.")),
        m_window);
    m_instructionsLabel->setObjectName(QStringLiteral("instructionsLabel"));
    m_instructionsLabel->setWordWrap(true);
    layout->addWidget(m_instructionsLabel);

    m_importTable = new VLStandardTableView(m_window);
    m_importTable->setObjectName(QStringLiteral("importTable"));
    // Replaces the table's header before buildTable() sizes the sections; set afterwards, the new
    // header would not have those widths.
    m_importTable->setHorizontalHeader(new VLImportMappingHeaderView(m_importTable));
    m_importTable->setModel(m_model);
    m_importTable->setDataSource(this);
    layout->addWidget(m_importTable, 1);

    m_summaryField = new QLabel(m_window);
    m_summaryField->setObjectName(QStringLiteral("summaryField"));
    m_summaryField->setWordWrap(true);
    m_summaryField->hide();
    layout->addWidget(m_summaryField);

    m_buttons = VLImportButtonBar::cancelAnd(
        VLLocalizedString(QStringLiteral("Save/OK")), QStringLiteral("saveButton"), m_window, [this] { cancel(); },
        [this] { save(); });
    layout->addWidget(m_buttons);

    connect(m_filePathButton, &QPushButton::clicked, this, [this] { loadFile(); });
    // The count of unreadable codes follows the columns checked and their targets.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { updateSummary(); });
    // A newly loaded mapping reaches the summary by this signal, as readFile() does not update the
    // summary itself.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateSummary(); });
    // Escape closes the sheet as Cancel does, forgetting the file too.
    connect(m_window, &QDialog::rejected, this, [this] { clear(); });
}

void VLItemImportController::buildTable()
{
    VLStandardTableView *table = m_importTable;
    table->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), VLLayout::smallSystemFontSize));
    table->setAlternatingRowColors(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens a cell's editor as soon as the cell becomes current, so one click
    // reaches a pop-up or a value.
    table->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
        | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setWordWrap(false);
    const QFont popUpFont = VLFont::fontWithName(QStringLiteral("Helvetica"), popUpFontSize);

    auto *checkbox = new VLCheckboxButtonCell(table);
    checkbox->setCentred(true);
    table->setItemDelegateForColumn(VLImportMappingModel::CheckboxColumn, checkbox);

    auto *toColumn = new VLImportPopUpCell(m_model->toColumns(), popUpFont, table);
    connect(toColumn, &VLImportPopUpCell::chosen, this, [this] { clickedToColumnPopUp(); });
    table->setItemDelegateForColumn(VLImportMappingModel::ToColumn, toColumn);

    auto *value = new VLTableColumn(table);
    value->setPopUpButtonCell(new VLImportPopUpCell(m_model->dateFormatLabels(), popUpFont));
    table->setItemDelegateForColumn(VLImportMappingModel::ValueColumn, value);

    // Plain rows keep the table's alternating colours; rows of the other kinds get the palette's
    // base colour whatever their position.
    m_model->setCellColor([table](int row, VLImportMappingModel::RowKind kind) {
        return kind == VLImportMappingModel::RowKind::Plain ? table->colorForRow(row)
                                                            : table->palette().color(QPalette::Base);
    });

    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(true);
    header->resizeSection(VLImportMappingModel::CheckboxColumn, 50);
    header->resizeSection(VLImportMappingModel::FromColumn, 170);
    header->resizeSection(VLImportMappingModel::ToColumn, 170);
    header->resizeSection(VLImportMappingModel::OptionColumn, 90);
}

std::optional<bool> VLItemImportController::shouldShowPopUpForRow(int row)
{
    // The result is always set: true for a date row, false for the others.
    return m_model->rowKind(row) == VLImportMappingModel::RowKind::Date;
}

void VLItemImportController::clear()
{
    // Empties the model along with the fields kept here. The closing updateSummary() is needed
    // because the model may have reported its change while the old rows and line count were still
    // in place.
    m_model->setKeyDicts({});
    m_rows.clear();
    m_delimiter.clear();
    m_replacedLines = 0;
    m_filePathField->clear();
    updateSummary();
}

void VLItemImportController::updateSummary()
{
    // Builds up to two sentences and hides the label when there is none. With 3 replaced lines and
    // 2 code fields without a code, both sentences show, joined by a blank.
    QStringList sentences;
    if (m_replacedLines > 0) {
        sentences.append(
            VLLocalizedString(QStringLiteral("Lines holding bytes that are not text, each shown as \ufffd: %1."))
                .arg(m_replacedLines));
    }
    if (const qsizetype unreadable = VLTextImportConversion::unreadableCodeCount(keyDicts(), m_rows); unreadable > 0) {
        sentences.append(
            VLLocalizedString(QStringLiteral("Fields of the code columns that hold no code, left empty: %1."))
                .arg(unreadable));
    }
    m_summaryField->setText(sentences.join(u' '));
    m_summaryField->setVisible(!sentences.isEmpty());
}

void VLItemImportController::loadFile()
{
    // A cancelled panel gives no answer, so the loaded file and the user's mapping stay.
    m_fileChooser->chooseFile(m_window, [self = QPointer<VLItemImportController>(this)](const QString &path) {
        // The answer may come after the sheet is gone, so the callback holds a QPointer and drops
        // the path if it has become null.
        if (self)
            self->readFile(path);
    });
}

void VLItemImportController::readFile(const QString &path)
{
    if (!m_document)
        return;
    VLDelimitedTextReader::Outcome outcome = VLTextImportConversion::readFile(*m_document, path);
    if (!outcome.isRead()) {
        // Clearing comes before the warning, so the mapping of an earlier file is not left behind
        // the message.
        clear();
        VLImportSheets::showWarning(
            m_window, VLLocalizedString(QStringLiteral("The file cannot be imported.")), outcome.message);
        return;
    }
    VLDelimitedTextReader::Table &table = *outcome.table;
    m_delimiter = table.delimiter;
    m_replacedLines = table.replacedLines;
    // The rows and the line count go in before the mapping. Setting the mapping can set off the
    // summary, which would otherwise count the new columns against the old file's rows.
    m_rows = std::move(table.rows);
    m_model->setKeyDicts(std::move(table.keyDicts));
    m_filePathField->setText(path);
}

void VLItemImportController::clickedToColumnPopUp()
{
    // The choice is applied to the selected row, and a row outside the model is ignored. Going
    // through setData() lets the model report the tick, which brings the summary up to date.
    const int row = m_importTable->selectedRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_model->setData(m_model->index(row, VLImportMappingModel::CheckboxColumn), Qt::Checked, Qt::CheckStateRole);
}

void VLItemImportController::cancel()
{
    // Done here and once more when done() emits rejected; the second pass finds everything empty
    // and changes nothing.
    clear();
    m_window->done(QDialog::Rejected);
}

void VLItemImportController::save()
{
    // What is still being typed into a cell counts.
    m_importTable->commitEditing();
    if (!m_document)
        return;
    // Checked after the open editor is committed. The sheet stays open with its file, so the user
    // can tick a column and save again.
    if (!VLTextImportConversion::hasCheckedColumn(keyDicts())) {
        VLImportSheets::showWarning(m_window, VLLocalizedString(QStringLiteral("No Columns Selected.")),
            VLLocalizedString(
                QStringLiteral("You must select at least one column to import, otherwise press Cancel.")));
        return;
    }
    // The rows are handed over: each goes once converted. The sheet is cleared at its next opening.
    VLTextImportConversion::importRows(*m_document, m_model->keyDicts(), std::move(m_rows));
    // A moved-from list is valid but its content is not specified, so it is emptied explicitly.
    m_rows.clear();
    // Accepting does not emit rejected, so clear() does not run here and the mapping and path are
    // still in place when the sheet closes.
    m_window->done(QDialog::Accepted);
}
