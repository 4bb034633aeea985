/*
 * Lets the user pick and order the columns of an HTML table, mark columns as links and set page
 * and image options, then builds the template VLHTMLPageWriter works from. The columns are split
 * between two lists: m_columnsUsed matches the table row by row, and m_columnsNotUsed matches the
 * pop-up index by index, so a change to either list must reach its widget too. reset() refills the
 * unused list from the document, then moves the kept columns across. Two dictionaries leave here:
 * exportToHTMLDictionary() holds the choices the library keeps, and validTemplate() holds what the
 * writer needs.
 */
#include "export/VLExportToHTMLController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>

#include "document/VLDocument.h"
#include "export/writers/VLHTMLPageWriter.h"
#include "foundation/StringCategory.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLCheckboxButtonCell.h"
#include "widgets/VLInfoHeaderView.h"
#include "widgets/VLPrivateDrag.h"
#include "widgets/VLTableView.h"

namespace {

const QString stringsTable = QStringLiteral("ExportHTML");

// The options dictionary the library keeps, and the column entries in it.
const QString columnsUsedKey = QStringLiteral("columnsUsed");
const QString alternateRowColorsKey = QStringLiteral("alternateRowColors");
const QString itemsPerPageKey = QStringLiteral("itemsPerPage");
const QString separatorKey = QStringLiteral("multipleItemSeparator");
const QString maxImageHeightKey = QStringLiteral("maxImageHeight");
const QString maxImageWidthKey = QStringLiteral("maxImageWidth");
const QString imageFormatKey = QStringLiteral("imageFormat");
const QString columnKey = QStringLiteral("key");
const QString displayNameKey = QStringLiteral("displayName");
const QString linkKey = QStringLiteral("link");

// The view's geometry; the options block is placed by layOutOptions().
constexpr int viewWidth = 540;
constexpr int margin = 20;
constexpr int headerHeight = 18;
constexpr int tableTop = 26;
constexpr int tableWidth = 300;
constexpr int tableHeight = 150;
constexpr int gap = 10;
// Works out to 26 + 150 + 14 = 190.
constexpr int optionsTop = tableTop + tableHeight + 14;
constexpr int rowHeight = 28;
constexpr int numberFieldWidth = 60;
// Between a label's right edge and its control.
constexpr int labelGap = 8;

const QString defaultSeparator = QStringLiteral(", ");
constexpr int defaultImageSide = 50;
constexpr int defaultItemsPerPage = 25;

QString htmlText(const char *key)
{
    return VLLocalizedString(QString::fromLatin1(key), stringsTable);
}

// Tells a stored number or flag from text by its type: the string "1" does not count, although
// QVariant could convert it, and neither does a missing entry, whose QVariant is invalid.
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// A kept count of the right shape and above 0; 0 otherwise.
int keptPositive(const QVariantMap &options, const QString &key)
{
    // The range is tested as a 64-bit value before toInt(), so 3000000000 gives 0 instead of a
    // wrapped number. Callers take 0 to mean that nothing usable was kept.
    const QVariant value = options.value(key);
    return isNumber(value) && value.toLongLong() > 0 && value.toLongLong() <= INT_MAX ? value.toInt() : 0;
}

} // namespace

const QString VLExportToHTMLController::pngTitle = QStringLiteral("PNG");
const QString VLExportToHTMLController::jpegTitle = QStringLiteral("JPEG");

VLExportToHTMLController::VLExportToHTMLController(VLDocument &document)
    : VLExportFormatController(document)
{
    // The controls must exist before reset() fills them.
    buildView();
    reset();
}

QString VLExportToHTMLController::title() const
{
    return VLLocalizedString(QStringLiteral("HTML"), QStringLiteral("ConfigExport"));
}

void VLExportToHTMLController::buildView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("VLExportToHTMLView"));

    m_columnsHeaderView = new VLInfoHeaderView(view);
    m_columnsHeaderView->setTitle(htmlText("Columns"));
    m_columnsHeaderView->setGeometry(margin, 0, viewWidth - 2 * margin, headerHeight);

    // The controller is the model's parent, so the model outlives the table: the base destructor
    // deletes the view before QObject deletes its children.
    m_columnModel = new QStandardItemModel(0, 2, this);
    m_columnModel->setHorizontalHeaderLabels({htmlText("Column"), htmlText("Link")});
    m_columnTableView = new VLTableView(view);
    m_columnTableView->setObjectName(QStringLiteral("name"));
    m_columnTableView->setModel(m_columnModel);
    // Makes this controller answer the table's row removal and drag calls, which are the last
    // methods below.
    m_columnTableView->setDataSource(this);
    m_columnTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columnTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_columnTableView->setDragEnabled(true);
    m_columnTableView->setAcceptDrops(true);
    m_columnTableView->registerForDraggedTypes(
        {VLPrivateDrag::mimeTypeForDragType(VLPrivateDrag::columnRowType.dragType)});
    m_columnTableView->verticalHeader()->hide();
    m_columnTableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_columnTableView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto *checkboxCell = new VLCheckboxButtonCell(m_columnTableView);
    checkboxCell->setCentred(true);
    m_columnTableView->setItemDelegateForColumn(1, checkboxCell);
    m_columnTableView->setGeometry(margin, tableTop, tableWidth, tableHeight);
    connect(m_columnModel, &QStandardItemModel::itemChanged, this, &VLExportToHTMLController::columnItemChanged);
    // This has to follow setModel(), because a view gets a new selection model whenever its model
    // is set.
    connect(m_columnTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &VLExportToHTMLController::updateRemoveButton);

    // The side column starts at 20 + 300 + 10 = 330 and is 540 - 20 - 330 = 190 wide, which ends
    // it at the right margin.
    const int sideX = margin + tableWidth + gap;
    const int sideWidth = viewWidth - margin - sideX;
    m_columnPopUpButton = new QComboBox(view);
    m_columnPopUpButton->setGeometry(sideX, tableTop, sideWidth, m_columnPopUpButton->sizeHint().height());
    m_addColumnButton = new QPushButton(htmlText("Add Column"), view);
    m_addColumnButton->setGeometry(
        sideX, m_columnPopUpButton->geometry().bottom() + 1 + gap, sideWidth, m_addColumnButton->sizeHint().height());
    m_removeColumnButton = new QPushButton(htmlText("Remove Column"), view);
    m_removeColumnButton->setGeometry(sideX, m_addColumnButton->geometry().bottom() + 1 + gap / 2, sideWidth,
        m_removeColumnButton->sizeHint().height());
    connect(m_addColumnButton, &QPushButton::clicked, this, &VLExportToHTMLController::addColumn);
    connect(m_removeColumnButton, &QPushButton::clicked, this, &VLExportToHTMLController::removeColumn);

    m_optionsHeaderView = new VLInfoHeaderView(view);
    m_optionsHeaderView->setTitle(htmlText("Options"));
    m_optionsHeaderView->setGeometry(margin, optionsTop, viewWidth - 2 * margin, headerHeight);

    m_alternateRowColorButton = new QCheckBox(view);
    m_itemsPerPageField = new QLineEdit(view);
    m_multipleItemSeparatorField = new QLineEdit(view);
    m_maxImageHeightField = new QLineEdit(view);
    m_maxImageWidthField = new QLineEdit(view);
    m_imageFormatPopUpButton = new QComboBox(view);
    m_imageFormatPopUpButton->addItems({pngTitle, jpegTitle});
    // The order here must match the label keys below and the list in layOutOptions(), as a control
    // and its label are paired by index only.
    const QList<QWidget *> controls {m_alternateRowColorButton, m_itemsPerPageField, m_multipleItemSeparatorField,
        m_maxImageHeightField, m_maxImageWidthField, m_imageFormatPopUpButton};
    for (const char *key : {"Alternate Row Colors", "Items/Page", "Multiple Items Separator", "Max Image Height",
             "Max Image Width", "Image Format"})
        m_optionLabels.append(new QLabel(htmlText(key), view));
    for (int row = 0; row < int(controls.size()); ++row) {
        QWidget *control = controls.at(row);
        const int width = qobject_cast<QLineEdit *>(control) ? numberFieldWidth : control->sizeHint().width();
        // The first row is at 190 + 18 + 10 = 218 and the sixth at 218 + 5 * 28 = 358. The x
        // positions are left at 0 until layOutOptions() sets them.
        const int y = optionsTop + headerHeight + gap + row * rowHeight;
        control->setGeometry(0, y, width, control->sizeHint().height());
        // Centres the label on its control: a label 16 high beside a control 24 high sits 4 lower
        // than the control's top.
        m_optionLabels.at(row)->move(0, y + (control->height() - m_optionLabels.at(row)->sizeHint().height()) / 2);
    }
    layOutOptions();
    // With six rows the height is 218 + 6 * 28 + 20 = 406.
    view->setFixedSize(viewWidth, optionsTop + headerHeight + gap + int(controls.size()) * rowHeight + margin);
    setView(view);
}

// Centres labels and controls under the header as one block, with labels ending at a common edge
// and controls starting just after it. Only x changes, so the rows must already have their y
// positions.
void VLExportToHTMLController::layOutOptions()
{
    const QList<QWidget *> controls {m_alternateRowColorButton, m_itemsPerPageField, m_multipleItemSeparatorField,
        m_maxImageHeightField, m_maxImageWidthField, m_imageFormatPopUpButton};
    int labelsWidth = 0;
    for (QLabel *label : std::as_const(m_optionLabels)) {
        label->resize(label->sizeHint());
        labelsWidth = std::max(labelsWidth, label->width());
    }
    int controlsWidth = 0;
    for (QWidget *control : controls)
        controlsWidth = std::max(controlsWidth, control->width() + labelGap);
    const QRect header = m_optionsHeaderView->geometry();
    // The edge between labels and controls. With a header at x 20 and 500 wide, labels 160 wide
    // and controls 68 wide including the gap, half the spare 272 is 136, so the edge is at 20 +
    // 136 + 160 = 316 and the controls start at 324.
    const int right = header.x() + (header.width() - labelsWidth - controlsWidth) / 2 + labelsWidth;
    for (QLabel *label : std::as_const(m_optionLabels))
        label->move(right - label->width(), label->y());
    for (QWidget *control : controls)
        control->move(right + labelGap, control->y());
}

// Rebuilds both column lists from the document, sets the options to their defaults and then lays
// the kept choices over them. The kept choices must come last, or the defaults would overwrite
// them.
void VLExportToHTMLController::reset()
{
    const VLDocument *document = vlDocument();
    m_templateDictionary
        = document ? document->exportToHTMLTemplateDictionary() : QMap<QString, VLHTMLExportTemplate::Entry>();
    m_columnsUsed.clear();
    m_columnsNotUsed.clear();

    // Where two entries share a title, the last one's key stands.
    QMap<QString, QString> keysByName;
    for (auto entry = m_templateDictionary.cbegin(); entry != m_templateDictionary.cend(); ++entry)
        keysByName.insert(entry->displayName, entry.key());
    // QMap gives its keys in plain string order, so they are sorted again in the order
    // removeColumn() uses to find where a column goes back.
    QStringList names = keysByName.keys();
    VLCategory::sortLocalizedCaseInsensitive(names);
    for (const QString &name : std::as_const(names))
        m_columnsNotUsed.append({keysByName.value(name), name, false});
    // The pop-up is filled in list order, so that its index can be used directly on
    // m_columnsNotUsed.
    m_columnPopUpButton->clear();
    for (const Column &column : std::as_const(m_columnsNotUsed))
        m_columnPopUpButton->addItem(column.displayName);
    m_columnPopUpButton->setCurrentIndex(0);
    reloadColumnTable();

    m_alternateRowColorButton->setChecked(true);
    m_maxImageWidthField->setText(QString::number(defaultImageSide));
    m_maxImageHeightField->setText(QString::number(defaultImageSide));
    m_itemsPerPageField->setText(QString::number(defaultItemsPerPage));
    m_multipleItemSeparatorField->setText(defaultSeparator);
    m_imageFormatPopUpButton->setCurrentIndex(0);
    updateInterfaceFromPreferences();
}

// Expects the defaults and a full list of unused columns, as reset() leaves them. An entry that is
// missing or unusable leaves the default standing.
void VLExportToHTMLController::updateInterfaceFromPreferences()
{
    const VLDocument *document = vlDocument();
    if (!document)
        return;
    // Kept by an earlier run, or edited by hand: each entry of the wrong shape is passed over.
    const QVariantMap options = document->exportToHTMLDictionary();
    const QVariant alternate = options.value(alternateRowColorsKey);
    if (isNumber(alternate))
        m_alternateRowColorButton->setChecked(alternate.toBool());
    const std::pair<const QString &, QLineEdit *> counts[] = {{itemsPerPageKey, m_itemsPerPageField},
        {maxImageHeightKey, m_maxImageHeightField}, {maxImageWidthKey, m_maxImageWidthField}};
    for (const auto &[key, field] : counts) {
        if (const int value = keptPositive(options, key))
            field->setText(QString::number(value));
    }
    const QVariant separator = options.value(separatorKey);
    if (separator.metaType().id() == QMetaType::QString)
        m_multipleItemSeparatorField->setText(separator.toString());
    const QVariant format = options.value(imageFormatKey);
    if (format.metaType().id() == QMetaType::QString) {
        // A kept title that the pop-up does not offer gives -1, and the first format stays
        // selected.
        const int index = m_imageFormatPopUpButton->findText(format.toString());
        if (index >= 0)
            m_imageFormatPopUpButton->setCurrentIndex(index);
    }
    // Moves the kept columns across in their kept order. A key the document no longer offers is
    // skipped, and so is a repeated one, since its first occurrence has already left the unused
    // list. The title comes from the document's template, not from the kept entry.
    for (const QVariant &kept : options.value(columnsUsedKey).toList()) {
        const QVariantMap entry = kept.toMap();
        const QVariant key = entry.value(columnKey);
        if (key.metaType().id() != QMetaType::QString)
            continue;
        const auto found = std::find_if(m_columnsNotUsed.begin(), m_columnsNotUsed.end(),
            [&key](const Column &column) { return column.key == key.toString(); });
        if (found == m_columnsNotUsed.end())
            continue;
        // Index and copy are taken first, because removeAt() below invalidates the iterator.
        const int index = int(found - m_columnsNotUsed.begin());
        Column column = *found;
        const QVariant link = entry.value(linkKey);
        column.link = isNumber(link) && link.toBool();
        m_columnsUsed.append(column);
        m_columnPopUpButton->removeItem(index);
        m_columnsNotUsed.removeAt(index);
    }
    reloadColumnTable();
}

// Returns 0 for anything that is not a whole number above 0: " 25 " gives 25, while "", "abc", "0"
// and "-3" give 0.
int VLExportToHTMLController::positiveValue(const QLineEdit *field)
{
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// Collects the choices in the form updateInterfaceFromPreferences() reads back. Counts that are
// not positive and a blank separator are left out, so the next reset() shows the defaults for
// them.
QVariantMap VLExportToHTMLController::exportToHTMLDictionary() const
{
    QVariantList columns;
    // Flags are written as 1 or 0, which isNumber() accepts when they are read back.
    for (const Column &column : m_columnsUsed)
        columns.append(QVariantMap {
            {columnKey, column.key}, {displayNameKey, column.displayName}, {linkKey, column.link ? 1 : 0}});
    QVariantMap options {
        {columnsUsedKey, columns}, {alternateRowColorsKey, m_alternateRowColorButton->isChecked() ? 1 : 0}};
    if (const int items = positiveValue(m_itemsPerPageField))
        options.insert(itemsPerPageKey, items);
    const QString separator = m_multipleItemSeparatorField->text();
    if (VLCategory::containsNonWhitespace(separator))
        options.insert(separatorKey, separator);
    if (const int height = positiveValue(m_maxImageHeightField))
        options.insert(maxImageHeightKey, height);
    if (const int width = positiveValue(m_maxImageWidthField))
        options.insert(maxImageWidthKey, width);
    const QString format = m_imageFormatPopUpButton->currentText();
    if (VLCategory::containsNonWhitespace(format))
        options.insert(imageFormatKey, format);
    return options;
}

// Translates the choices into the writer's own keys. Image limits and format go only to image
// columns and the separator only to columns with multiple values, so the template entry of each
// column decides what is added.
QVariantMap VLExportToHTMLController::validTemplate() const
{
    using Writer = VLHTMLPageWriter;
    const QString separatorText = m_multipleItemSeparatorField->text();
    // Only an empty text is ruled out here, so a lone space still reaches convertToXML(), whereas
    // exportToHTMLDictionary() leaves it out of the kept options.
    const QString separator = separatorText.isEmpty() ? QString() : VLCategory::convertToXML(separatorText);
    const int formatIndex = m_imageFormatPopUpButton->currentIndex();
    QVariantList columns;
    for (const Column &used : m_columnsUsed) {
        QVariantMap column {{Writer::headerKey, used.displayName}, {Writer::columnKeyKey, used.key}};
        const VLHTMLExportTemplate::Entry entry = m_templateDictionary.value(used.key.toLower());
        if (entry.type == VLValueType::Image) {
            // With nothing selected the index is -1, and the column carries no image format.
            if (formatIndex == 0 || formatIndex == 1)
                column.insert(
                    Writer::imageFormatKey, formatIndex == 0 ? QStringLiteral("png") : QStringLiteral("jpeg"));
            if (const int height = positiveValue(m_maxImageHeightField))
                column.insert(Writer::maxImageHeightKey, height);
            if (const int width = positiveValue(m_maxImageWidthField))
                column.insert(Writer::maxImageWidthKey, width);
        }
        if (entry.multiple && !separator.isEmpty())
            column.insert(Writer::multipleItemSeparatorKey, separator);
        if (used.link)
            column.insert(Writer::linkKey, QStringLiteral("url"));
        columns.append(column);
    }
    // A blank or invalid count comes back as 0 and is raised to 1, so the template never asks for
    // pages of no items. This differs from the default of 25, which only reset() fills in.
    QVariantMap exportTemplate {{QStringLiteral("name"), QStringLiteral("Basic")},
        {QStringLiteral("type"), QStringLiteral("table")},
        {Writer::numberPerPageKey, std::max(1, positiveValue(m_itemsPerPageField))},
        {Writer::alternateRowColorsKey, m_alternateRowColorButton->isChecked() ? 1 : 0}, {Writer::columnsKey, columns}};
    if (!separator.isEmpty())
        exportTemplate.insert(Writer::multipleItemSeparatorKey, separator);
    return exportTemplate;
}

// The template is built at this moment, so later changes in the view do not reach a writer already
// made.
std::unique_ptr<VLExportWriter> VLExportToHTMLController::writer() const
{
    return std::make_unique<VLHTMLPageWriter>(
        validTemplate(), replacesExisting() ? VLExportFolder::Existing::Replace : VLExportFolder::Existing::Refuse);
}

void VLExportToHTMLController::keepOptions()
{
    VLDocument *document = vlDocument();
    const QVariantMap options = exportToHTMLDictionary();
    // Equal options are not written again, which spares the library a save when the user changed
    // nothing.
    if (!document || options == document->exportToHTMLDictionary())
        return;
    document->setWindowDisplayValue(VLDocument::exportToHTMLDictionaryKey, options);
    document->saveWindowDisplayDictionary();
}

// Takes the column out of the list and the pop-up at the same index, which keeps the two in step,
// and appends it as the last table row.
void VLExportToHTMLController::addColumn()
{
    const int index = m_columnPopUpButton->currentIndex();
    if (index < 0 || index >= m_columnsNotUsed.size())
        return;
    Column column = m_columnsNotUsed.takeAt(index);
    // A column removed earlier while marked as a link comes back without the mark.
    column.link = false;
    m_columnsUsed.append(column);
    m_columnPopUpButton->removeItem(index);
    reloadColumnTable();
}

// Puts the column back at its sorted place in both the unused list and the pop-up. With Author and
// Title unused, Publisher goes in at index 1, before Title; if no title sorts after it, the index
// is the list's size and it goes to the end.
void VLExportToHTMLController::removeColumn()
{
    const int row = m_columnTableView->selectedRow();
    if (row < 0 || row >= m_columnsUsed.size())
        return;
    const Column column = m_columnsUsed.takeAt(row);
    const auto after = std::find_if(m_columnsNotUsed.cbegin(), m_columnsNotUsed.cend(), [&column](const Column &other) {
        return VLCategory::localizedCaseInsensitiveCompare(other.displayName, column.displayName) > 0;
    });
    const int index = int(after - m_columnsNotUsed.cbegin());
    m_columnsNotUsed.insert(index, column);
    m_columnPopUpButton->insertItem(index, column.displayName);
    reloadColumnTable();
}

// Flips the link mark of the selected row. Reloading empties the table and with it the selection,
// so the row is selected again afterwards.
void VLExportToHTMLController::clickColumnCheckbox()
{
    const int row = m_columnTableView->selectedRow();
    if (row < 0 || row >= m_columnsUsed.size())
        return;
    m_columnsUsed[row].link = !m_columnsUsed[row].link;
    reloadColumnTable();
    m_columnTableView->selectRow(row);
}

void VLExportToHTMLController::columnItemChanged(QStandardItem *item)
{
    // Changes made while the table is being rebuilt are ignored, because the list is the source
    // then. Otherwise only a tick in the link column of a row the list holds is copied back.
    if (m_reloading || item->column() != 1 || item->row() >= m_columnsUsed.size())
        return;
    m_columnsUsed[item->row()].link = item->checkState() == Qt::Checked;
}

// Rebuilds the rows from m_columnsUsed, so callers change the list first and then call this. The
// selection is lost on the way, hence the update of the Remove button at the end.
void VLExportToHTMLController::reloadColumnTable()
{
    m_reloading = true;
    m_columnModel->setRowCount(0);
    for (const Column &column : std::as_const(m_columnsUsed)) {
        auto *name = new QStandardItem(column.displayName);
        // Items are not drop targets themselves, which fits validateDrop(), where a drop goes
        // between rows.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        auto *link = new QStandardItem;
        link->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        link->setCheckState(column.link ? Qt::Checked : Qt::Unchecked);
        m_columnModel->appendRow({name, link});
    }
    m_reloading = false;
    updateRemoveButton();
}

void VLExportToHTMLController::updateRemoveButton()
{
    m_removeColumnButton->setEnabled(m_columnTableView->selectedRow() >= 0);
}

void VLExportToHTMLController::removeSelectedRowsInTableView(VLTableView *tableView, bool force)
{
    Q_UNUSED(force);
    if (tableView == m_columnTableView)
        removeColumn();
}

std::optional<QMimeData *> VLExportToHTMLController::writeRowsWithIndexes(
    VLTableView *tableView, const QList<int> &rows)
{
    // The result is an optional holding a null pointer, which is not the same as an empty
    // optional.
    if (tableView != m_columnTableView || rows.isEmpty())
        return nullptr;
    // The table allows a single selection, so the first row is the whole drag. release() gives up
    // ownership, and the caller receives a plain pointer.
    return VLPrivateDrag::mimeDataForTableRow(VLPrivateDrag::columnRowType, rows.first()).release();
}

Qt::DropAction VLExportToHTMLController::validateDrop(
    VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation)
{
    Q_UNUSED(data);
    // Columns move only within their own table.
    if (tableView != m_columnTableView || VLPrivateDrag::source() != tableView || row < 0)
        return Qt::IgnoreAction;
    // The drop is turned into an insertion above the row, which is how acceptDrop() reads its row
    // number.
    operation = VLTableDropOperation::Above;
    return Qt::CopyAction;
}

bool VLExportToHTMLController::acceptDrop(
    VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation)
{
    Q_UNUSED(operation);
    if (tableView != m_columnTableView)
        return false;
    // The payload comes from outside the table: a row it names that the table does not hold is
    // refused before it reaches the list.
    const std::optional<qint64> source = VLPrivateDrag::tableRow(data, VLPrivateDrag::columnRowType);
    // A row equal to the list's size is allowed and means below the last column. Dropping a column
    // above itself changes nothing and is refused.
    if (!source || *source >= m_columnsUsed.size() || row < 0 || row > m_columnsUsed.size() || *source == row)
        return false;
    const int from = int(*source);
    const Column column = m_columnsUsed.at(from);
    // The target row counts positions before the move. Moving down, the copy goes in first: A from
    // 0 to 3 in A B C D gives A B C A D, then B C A D. Moving up, the removal comes first: D from
    // 3 to 1 gives A B C, then A D B C. Removing first when moving down would shift the target by
    // one.
    if (from < row) {
        m_columnsUsed.insert(row, column);
        m_columnsUsed.removeAt(from);
    } else {
        m_columnsUsed.removeAt(from);
        m_columnsUsed.insert(row, column);
    }
    reloadColumnTable();
    return true;
}
