/*
 * Shows the options of a delimited-text export and turns the choices into the Options that
 * VLDelimitedTextWriter works from. Clicks on the controls copy the format, the handling of
 * multiple attributes, the line break and the ticked keys into members, while the join text stays
 * in its field and is read when options() runs. writer() and exportString() both take their
 * options from there, so a file and a preview string follow the same choices. The controls must
 * exist before reset() runs, as it sets them without checking. Only the ticked keys are stored in
 * the library; the other choices start from their defaults at each reset().
 */
#include "export/VLExportController.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/VLDocument.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLInfoHeaderView.h"
#include "window/VLLibraryMaintenance.h"

namespace {

const QString stringsTable = QStringLiteral("ExportFile");
const QString displayTable = QStringLiteral("Display");

constexpr int margin = 20;
constexpr int headerHeight = 18;
constexpr int delimiterFieldWidth = 80;
// Select None overlaps Select All by this much, as the two read as one control.
constexpr int selectButtonsOverlap = 2;

QString fileText(const char *key)
{
    return VLLocalizedString(QString::fromLatin1(key), stringsTable);
}

// A row's place in the table is its tag: buildView() stores it as the item's data, and
// toggleLineBreaks() uses it to find the text again. Reordering the rows changes which one index 0
// selects, and reset() pairs that index with LF.
struct LineBreakRow
{
    const char *titleKey;
    const char *text;
};

// The pop-up's items, tags 0, 1, 2 by their place.
constexpr LineBreakRow lineBreakRows[] = {
    {"Line Break LF", "\n"},
    {"Line Break CR", "\r"},
    {"Line Break CRLF", "\r\n"},
};

VLInfoHeaderView *header(const char *key, QWidget *parent)
{
    auto *view = new VLInfoHeaderView(parent);
    view->setTitle(fileText(key));
    view->setFixedHeight(headerHeight);
    return view;
}

// Two radio buttons in a row, tags 0 and 1.
QButtonGroup *radioPair(const char *first, const char *second, QWidget *parent, QBoxLayout *line)
{
    // A QButtonGroup is exclusive by default, so checking one button clears the other and
    // checkedId() is the tag the click handlers store.
    auto *group = new QButtonGroup(parent);
    int tag = 0;
    for (const char *key : {first, second}) {
        auto *button = new QRadioButton(fileText(key), parent);
        group->addButton(button, tag++);
        line->addWidget(button);
    }
    return group;
}

} // namespace

VLExportController::VLExportController(VLDocument &document)
    : VLExportFormatController(document)
{
    buildView();
    reset();
}

QString VLExportController::title() const
{
    return VLLocalizedString(QStringLiteral("Text file"), QStringLiteral("ConfigExport"));
}

void VLExportController::buildView()
{
    // The view has no parent while it is built; setView() at the end hands it to the base class,
    // which deletes it.
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("VLExportToTextFileView"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(margin, 0, margin, 0);

    layout->addWidget(header("Format", view));
    auto *formatLine = new QHBoxLayout;
    m_formatMatrix = radioPair("Tab Delimited", "Comma Delimited", view, formatLine);
    formatLine->addStretch();
    formatLine->addWidget(new QLabel(fileText("Line Breaks"), view));
    m_lineBreakPopUp = new QComboBox(view);
    for (int tag = 0; tag < int(std::size(lineBreakRows)); ++tag)
        m_lineBreakPopUp->addItem(fileText(lineBreakRows[tag].titleKey), tag);
    formatLine->addWidget(m_lineBreakPopUp);
    layout->addLayout(formatLine);

    layout->addWidget(header("Columns", view));
    // Without a document the grid is sized for no keys, so the view can still be built.
    const int keyCount = vlDocument() ? int(vlDocument()->exportableAttributesToFile().size()) : 0;
    m_columnMatrix = new VLAttributeCheckboxGrid(
        view, VLAttributeCheckboxGrid::rowCountFor(keyCount, columnMatrixColumnCount), columnMatrixColumnCount);
    layout->addWidget(m_columnMatrix);
    auto *selectButtons = new QWidget(view);
    m_selectAllButton = new QPushButton(VLLocalizedString(QStringLiteral("Select All")), selectButtons);
    m_selectNoneButton = new QPushButton(VLLocalizedString(QStringLiteral("Select None")), selectButtons);
    m_selectAllButton->resize(m_selectAllButton->sizeHint());
    m_selectNoneButton->resize(m_selectNoneButton->sizeHint());
    // QRect::right() is x + width - 1, hence the + 1. With a Select All button 90 wide at x 0,
    // right() is 89 and Select None starts at 89 + 1 - 2 = 88.
    m_selectNoneButton->move(m_selectAllButton->geometry().right() + 1 - selectButtonsOverlap, 0);
    // The two buttons are placed by hand and not by a layout, so their container needs an explicit
    // size for the outer layout to reserve room for it.
    selectButtons->setFixedSize(m_selectNoneButton->geometry().right() + 1,
        std::max(m_selectAllButton->height(), m_selectNoneButton->height()));
    layout->addWidget(selectButtons);

    layout->addWidget(header("Multiple Attributes", view));
    auto *multipleLine = new QHBoxLayout;
    m_multipleAttributesMatrix = radioPair("Separate Columns", "Single Column with Delimiter", view, multipleLine);
    multipleLine->addStretch();
    layout->addLayout(multipleLine);
    auto *delimiterLine = new QHBoxLayout;
    delimiterLine->addWidget(new QLabel(fileText("Delimiter"), view));
    m_delimiterField = new QLineEdit(view);
    m_delimiterField->setFixedWidth(delimiterFieldWidth);
    delimiterLine->addWidget(m_delimiterField);
    auto *explanation = new QLabel(fileText("Delimiter Explanation"), view);
    explanation->setWordWrap(true);
    delimiterLine->addWidget(explanation, 1);
    layout->addLayout(delimiterLine);

    // idClicked and activated come from the user's action, not from setChecked() or
    // setCurrentIndex(). Code that sets these controls must therefore set the matching member too,
    // as reset() does.
    connect(m_formatMatrix, &QButtonGroup::idClicked, this, [this] { clickFormatMatrix(); });
    connect(m_multipleAttributesMatrix, &QButtonGroup::idClicked, this, [this] { clickMultipleAttributesMatrix(); });
    connect(m_lineBreakPopUp, &QComboBox::activated, this, [this] { toggleLineBreaks(); });
    connect(m_columnMatrix, &VLAttributeCheckboxGrid::cellClicked, this, &VLExportController::clickColumnMatrix);
    connect(
        m_columnMatrix, &VLAttributeCheckboxGrid::selectAllRequested, this, &VLExportController::selectAllCheckboxes);
    connect(
        m_columnMatrix, &VLAttributeCheckboxGrid::selectNoneRequested, this, &VLExportController::selectNoCheckboxes);
    connect(m_selectAllButton, &QPushButton::clicked, this, &VLExportController::selectAllCheckboxes);
    connect(m_selectNoneButton, &QPushButton::clicked, this, &VLExportController::selectNoCheckboxes);

    // The grid gets its boxes before its size is fixed, because the view's own size is taken from
    // the layout just after.
    fillColumnMatrix();
    m_columnMatrix->setFixedSize(m_columnMatrix->size());
    // The size as built is the one the sheet makes room for.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->activate();
    view->setFixedSize(view->sizeHint());
    setView(view);
}

// Keys and titles are built in step, so that the title at an index belongs to the key at the same
// index. Without a document both lists are empty and the grid is given no attributes.
void VLExportController::fillColumnMatrix()
{
    QStringList keys;
    QStringList titles;
    if (VLDocument *document = vlDocument()) {
        keys = document->exportableAttributesToFile();
        for (const QString &key : std::as_const(keys))
            titles.append(VLLocalizedString(document->displayAttributeKeyForKey(key), displayTable));
    }
    m_columnMatrix->setAttributes(keys, titles);
}

// Sets each control together with the member behind it, then takes the ticked keys from the
// library again. Choices that were not stored through keepOptions() are lost here.
void VLExportController::reset()
{
    m_exportFormat = 0;
    m_formatMatrix->button(0)->setChecked(true);
    m_exportMultipleAttributesOption = 0;
    m_multipleAttributesMatrix->button(0)->setChecked(true);
    m_delimiterField->clear();
    m_lineBreak = QStringLiteral("\n");
    m_lineBreakPopUp->setCurrentIndex(0);

    // The grid is filled again before the ticks are set, since the document's exportable
    // attributes may have changed since the last showing and the ticks refer to those keys.
    fillColumnMatrix();
    m_attributesToExport = vlDocument() ? vlDocument()->fileExportKeys() : QStringList();
    m_columnMatrix->setCheckedKeys(m_attributesToExport);
}

QStringList VLExportController::attributes() const
{
    return m_columnMatrix->attributes();
}

// Only format 0 gives a tab; any other value gives a comma.
QString VLExportController::delimiter() const
{
    return m_exportFormat == 0 ? VLDelimitedTextWriter::tab : VLDelimitedTextWriter::comma;
}

QString VLExportController::multipleDelimiter() const
{
    return m_delimiterField->text();
}

void VLExportController::clickFormatMatrix()
{
    m_exportFormat = m_formatMatrix->checkedId();
}

void VLExportController::clickMultipleAttributesMatrix()
{
    m_exportMultipleAttributesOption = m_multipleAttributesMatrix->checkedId();
}

void VLExportController::toggleLineBreaks()
{
    // With no current item the data is invalid and toInt() gives 0, which selects LF. Tag 2 gives
    // "\r\n"; a tag outside the table leaves the line break as it was.
    const int tag = m_lineBreakPopUp->currentData().toInt();
    if (tag >= 0 && tag < int(std::size(lineBreakRows)))
        m_lineBreak = QString::fromLatin1(lineBreakRows[tag].text);
}

// Keeps the keys in the order they were ticked, not in box order: from {a, c}, ticking b gives {a,
// c, b}, and unticking a then leaves {c, b}. A tag outside the grid yields an empty key and is
// passed over.
void VLExportController::clickColumnMatrix(int tag, bool checked)
{
    const QString key = attributes().value(tag);
    if (key.isEmpty())
        return;
    // The contains() test keeps a key from entering the list twice if its box reports checked
    // again.
    if (checked && !m_attributesToExport.contains(key))
        m_attributesToExport.append(key);
    else if (!checked)
        m_attributesToExport.removeAll(key);
}

void VLExportController::selectAllCheckboxes()
{
    m_columnMatrix->setAllChecked(true);
    // The list is replaced as a whole, so an earlier order of ticking gives way to the document's
    // own order of exportable attributes.
    m_attributesToExport = vlDocument() ? vlDocument()->exportableAttributesToFile() : QStringList();
}

void VLExportController::selectNoCheckboxes()
{
    m_columnMatrix->setAllChecked(false);
    m_attributesToExport.clear();
}

// Takes a copy of the choices as they stand, so a writer already made does not follow later
// clicks.
VLDelimitedTextWriter::Options VLExportController::options() const
{
    VLDelimitedTextWriter::Options options;
    options.delimiter = delimiter();
    options.multipleDelimiter = multipleDelimiter();
    options.spreadMultipleAttributes = shouldSpreadMultipleAttributesAcrossColumns();
    options.lineBreak = m_lineBreak;
    options.attributesToExport = m_attributesToExport;
    return options;
}

QString VLExportController::exportString() const
{
    return vlDocument() ? VLDelimitedTextWriter::exportString(*vlDocument(), oids(), options()) : QString();
}

std::unique_ptr<VLExportWriter> VLExportController::writer() const
{
    return std::make_unique<VLDelimitedTextWriter>(options());
}

// Stores the list in its present order, which reset() reads back through fileExportKeys(). Without
// a document nothing is stored.
void VLExportController::keepOptions()
{
    if (VLDocument *document = vlDocument())
        VLLibraryMaintenance::storeChosenKeys(*document, VLDocument::fileExportKeysKey, m_attributesToExport);
}
