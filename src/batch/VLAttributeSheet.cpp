/*
 * Builds the sheet's widgets once, fills them for a document and tracks which attributes are
 * ticked. The work is split in two: the base constructor creates and connects the widgets, and
 * setUpForDocument() follows from the subclass constructor, because it calls virtual methods.
 * Clicks in the grid end up in m_chosenAttributes, which a subclass's save() reads. Items come in
 * through takeItems(), which keeps m_items, the table model and the count label in step, and
 * finish() ends the dialog with a result.
 */
#include "batch/VLAttributeSheet.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

#include "document/VLDocument.h"
#include "foundation/VLFont.h"
#include "model/VLLayout.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLIndeterminateProgressIndicator.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLPanelHeaderView.h"
#include "widgets/ViewCategory.h"

namespace {

constexpr int headerIconSize = 48;
constexpr int margin = 20;
constexpr int gap = 8;
constexpr int indicatorSide = 16;

} // namespace

// Only build() runs here. attributeKeys() and attributeTitle() are still pure virtual while the
// base is being constructed, so filling the grid waits for the subclass.
VLAttributeSheet::VLAttributeSheet(VLDocument &document, QWidget *parent, Texts texts)
    : m_document(&document)
    , m_parent(parent)
    , m_model(new VLBatchItemsModel(this))
{
    build(texts);
}

// The panel may already have gone with its parent widget; the QPointer then reads null and the
// delete does nothing. The model is a child of the sheet itself and goes later, with the QObject
// base.
VLAttributeSheet::~VLAttributeSheet()
{
    delete m_window.data();
}

// A null document or the present one changes nothing. The new document is set before the items are
// dropped, so the count of zero is already worded with its item names.
void VLAttributeSheet::setVlDocument(VLDocument *document)
{
    if (!document || document == m_document)
        return;
    m_document = document;
    takeItems({});
    setUpForDocument();
}

QStringList VLAttributeSheet::attributes() const
{
    return m_columnMatrix->attributes();
}

void VLAttributeSheet::build(const Texts &texts)
{
    // The panel is the parent of the widgets made below, so their plain pointers are good only as
    // long as m_window is not null.
    m_window = new VLGradientPanel(m_parent);
    m_window->setObjectName(texts.objectName);
    m_window->setGradientHeaderHeight(gradientHeaderHeight);
    m_window->setFixedSize(sheetSize);

    m_panelHeaderView = new VLPanelHeaderView(m_window);
    m_panelHeaderView->setObjectName(QStringLiteral("panelHeaderView"));
    m_panelHeaderView->setTitle(texts.title);
    m_panelHeaderView->setDescriptor(texts.descriptor);

    m_columnMatrix = new VLAttributeCheckboxGrid(m_window);
    m_columnMatrix->setObjectName(QStringLiteral("columnMatrix"));

    m_itemsTableView = new VLColoredRowTableView(m_window);
    m_itemsTableView->setObjectName(QStringLiteral("itemsTableView"));
    m_itemsTableView->setModel(m_model);
    m_itemsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itemsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_itemsTableView->setTextElideMode(Qt::ElideRight);
    m_itemsTableView->setWordWrap(true);
    m_itemsTableView->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_itemsTableView->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), VLLayout::smallSystemFontSize));
    m_itemsTableView->horizontalHeader()->setStretchLastSection(true);

    m_numberOfItemsTextField = new QLabel(m_window);
    m_numberOfItemsTextField->setObjectName(QStringLiteral("numberOfItemsTextField"));
    m_searchIndicator = new VLIndeterminateProgressIndicator(m_window);
    m_searchIndicator->setObjectName(QStringLiteral("searchIndicator"));
    m_cancelButton = new QPushButton(m_window);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_saveButton = new QPushButton(m_window);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    // A stray Return must not start a lookup or clear attributes.
    for (QPushButton *button : {m_cancelButton, m_saveButton}) {
        // A push button inside a dialog has autoDefault on from the start, so clearing the default
        // flag alone would still let Return press it.
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // save() and cancel() are virtual and are called at click time, when the subclass is complete.
    // With this as the context object the connections end with the sheet.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_columnMatrix, &VLAttributeCheckboxGrid::cellClicked, this,
        [this](int tag, bool checked) { clickColumnMatrix(tag, checked); });
    connect(
        m_columnMatrix, &VLAttributeCheckboxGrid::selectAllRequested, this, [this] { setAllCheckboxesToState(true); });
    connect(m_columnMatrix, &VLAttributeCheckboxGrid::selectNoneRequested, this,
        [this] { setAllCheckboxesToState(false); });
}

void VLAttributeSheet::setUpForDocument()
{
    if (!m_document)
        return;
    m_panelHeaderView->setIcon(
        VLNamedImages::image(QStringLiteral("Edit-") + m_document->itemType(), QSize(headerIconSize, headerIconSize)));
    const QStringList keys = attributeKeys();
    // Titles are built in key order, one for each key, because a check box's tag is later used as
    // an index into attributes().
    QStringList titles;
    titles.reserve(keys.size());
    for (const QString &key : keys)
        titles << attributeTitle(key);
    m_columnMatrix->setAttributes(keys, titles);
    m_model->setColumns(m_document->itemCodeTypes(), statusFunction());
    // Layout comes last because it reads the size of the grid, which has only now received its
    // attributes.
    layOutControls();
}

// Places the header, grid and count from the top and the buttons from the bottom, and gives the
// table what is left. With the 560 high panel and a button height of 24, buttonsTop is 560 - 20 -
// 24 = 516 and the table ends at 508.
void VLAttributeSheet::layOutControls()
{
    const int width = m_window->width();
    const int height = m_window->height();
    m_panelHeaderView->setGeometry(0, 0, width, int(gradientHeaderHeight));

    const int gridTop = int(gradientHeaderHeight) + 2 * gap;
    m_columnMatrix->move(0, gridTop);
    m_columnMatrix->centreInWidth(width);

    const int rowHeight = m_saveButton->sizeHint().height();
    const int buttonsTop = height - margin - rowHeight;
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first free
    // row before the gap.
    const int countTop = m_columnMatrix->geometry().bottom() + 1 + gap;
    m_numberOfItemsTextField->setGeometry(
        margin, countTop, width - 2 * margin, m_numberOfItemsTextField->sizeHint().height());
    const int tableTop = m_numberOfItemsTextField->geometry().bottom() + 1 + gap / 2;
    m_itemsTableView->setGeometry(margin, tableTop, width - 2 * margin, buttonsTop - gap - tableTop);
    // Centres the indicator on the button row: for a row height of 24 it sits (24 - 16) / 2 = 4
    // pixels below buttonsTop.
    m_searchIndicator->setGeometry(margin, buttonsTop + (rowHeight - indicatorSide) / 2, indicatorSide, indicatorSide);

    // The right button keeps its right edge at the margin; the left one stands before it.
    const int buttonWidth = int(minimumButtonWidth);
    m_saveButton->setGeometry(width - margin - buttonWidth, buttonsTop, buttonWidth, rowHeight);
    m_cancelButton->setGeometry(width - margin - 2 * buttonWidth, buttonsTop, buttonWidth, rowHeight);
    VLCategory::passLeftString(VLLocalizedString(QStringLiteral("Cancel")),
        VLLocalizedString(QStringLiteral("Save/OK")), m_cancelButton, m_saveButton, minimumButtonWidth);
}

// The tag is the position in attributes(); value() gives an empty string for one out of range,
// which is ignored. The contains() test keeps a key from being listed twice.
void VLAttributeSheet::clickColumnMatrix(int tag, bool checked)
{
    const QString key = attributes().value(tag);
    if (key.isEmpty())
        return;
    if (checked && !m_chosenAttributes.contains(key))
        m_chosenAttributes << key;
    else if (!checked)
        m_chosenAttributes.removeAll(key);
}

// Replaces the whole choice, in grid order, so a chosen key that has no check box is dropped here
// too.
void VLAttributeSheet::setAllCheckboxesToState(bool checked)
{
    if (!maySelectAll())
        return;
    m_columnMatrix->setAllChecked(checked);
    m_chosenAttributes = checked ? attributes() : QStringList();
}

void VLAttributeSheet::takeItems(const QList<VLItem *> &items)
{
    // A caller may pass m_items itself, for instance through items(), and then only the display
    // needs to be renewed.
    if (&items != &m_items)
        m_items = items;
    m_model->setItems(m_items);
    if (m_document) {
        m_numberOfItemsTextField->setText(VLDocument::displayTextForInt(m_items.size(),
            VLLocalizedString(m_document->itemNameSingular()), VLLocalizedString(m_document->itemNamePlural())));
    }
    // A view has no selection model until it has been given a model.
    if (QItemSelectionModel *selection = m_itemsTableView->selectionModel())
        selection->clearSelection();
}

// done() hides the dialog and emits finished(result). The window is tested because its parent may
// already have destroyed it.
void VLAttributeSheet::finish(int result)
{
    if (m_window)
        m_window->done(result);
}
