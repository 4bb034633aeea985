/*
 * Runs the sheet that writes the items of chosen lists as notes onto a connected music player. The
 * constructor builds the widgets and ends in reset(), which looks for players, reloads the list
 * picker and ticks the library's kept attributes. The found players, the chosen attributes and the
 * picker's item count together decide whether Export is enabled, so the handlers that change them
 * refresh the button. save() writes synchronously, with progress coming back through showStatus(),
 * and closes the sheet only on success. Closing stores the chosen attributes in the library.
 */
#include "export/VLIPodExportController.h"

#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "document/VLDocument.h"
#include "export/writers/VLPlayerNotesWriter.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLInfoHeaderView.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLPanelHeaderView.h"
#include "widgets/ViewCategory.h"
#include "window/VLLibraryMaintenance.h"
#include "window/VLListPickerController.h"

namespace {

const QString stringsTable = QStringLiteral("ExportIPod");
const QString displayTable = QStringLiteral("Display");
const QString genericPicture = QStringLiteral("iPod");

// The sheet as built, in pixels from its top left.
// The least width of the sheet; it widens to its attribute grid.
constexpr int minimumSheetWidth = 660;
constexpr int margin = 20;
constexpr int gap = 8;
constexpr int headerHeight = 18;
constexpr int headerIconSide = 48;
constexpr int pickerWidth = 300;
constexpr int pickerHeight = 250;
constexpr int playerIconSide = 48;
// Where the Select None button overlaps the Select All button.
constexpr int selectButtonsOverlap = 2;

// For the sheet's own texts; common ones such as "Select All" and "Cancel" are looked up without
// this table.
QString exportText(const char *key)
{
    return VLLocalizedString(QString::fromLatin1(key), stringsTable);
}

} // namespace

VLIPodExportController::VLIPodExportController(VLDocument &document, QWidget *parent)
    : m_document(&document)
    , m_parent(parent)
{
    // Must come first: the observer and reset() both use the picker and the widgets made here.
    build();
    VLNotificationCenter::defaultCenter().addObserver(
        VLListPickerController::itemCountChangedNotification, this, [this](const VLNotification &note) {
            // The notification name is shared by all pickers, so the sender is compared and only
            // this sheet's own picker refreshes the note and the button.
            if (note.object.value<QObject *>() == m_listPickerController) {
                updateNumberOfItems();
                updateSaveButtonState();
            }
        });
    reset();
}

VLIPodExportController::~VLIPodExportController()
{
    // The observer's lambda holds this, so it has to be gone before the object is.
    VLNotificationCenter::defaultCenter().removeObserver(this);
    delete m_window.data();
}

void VLIPodExportController::build()
{
    m_window = new VLGradientPanel(m_parent);
    m_window->setObjectName(QStringLiteral("VLIPodExportView"));
    m_window->setWindowTitle(exportText("Export to iPod classic"));
    m_window->setGradientHeaderHeight(gradientHeaderHeight);

    m_panelHeaderView = new VLPanelHeaderView(m_window);
    m_panelHeaderView->setObjectName(QStringLiteral("panelHeaderView"));
    m_panelHeaderView->setIcon(VLNamedImages::image(genericPicture, QSize(headerIconSide, headerIconSide)));
    m_panelHeaderView->setTitle(exportText("Export to iPod classic"));
    m_panelHeaderView->setDescriptor(exportText("Explanation"));

    m_listPickerController = new VLListPickerController(m_window);
    m_selectedIPodHeaderView = new VLInfoHeaderView(m_window);
    m_selectedIPodHeaderView->setTitle(exportText("iPod to Use"));
    m_iPodImageView = new QLabel(m_window);
    m_iPodImageView->setObjectName(QStringLiteral("iPodImageView"));
    m_iPodImageView->setAlignment(Qt::AlignCenter);
    m_iPodPopUpButton = new QComboBox(m_window);
    m_iPodPopUpButton->setObjectName(QStringLiteral("iPodPopUpButton"));
    m_attributesHeaderView = new VLInfoHeaderView(m_window);
    m_attributesHeaderView->setTitle(exportText("Attributes to Export"));
    m_selectAllButton = new QPushButton(VLLocalizedString(QStringLiteral("Select All")), m_window);
    m_selectNoneButton = new QPushButton(VLLocalizedString(QStringLiteral("Select None")), m_window);
    m_numberOfItemsAlertField = new QLabel(m_window);
    m_numberOfItemsAlertField->setObjectName(QStringLiteral("numberOfItemsAlertField"));
    m_statusField = new QLabel(m_window);
    m_statusField->setObjectName(QStringLiteral("statusField"));
    m_statusIndicator = new QProgressBar(m_window);
    m_statusIndicator->setTextVisible(false);
    m_cancelButton = new QPushButton(m_window);
    m_saveButton = new QPushButton(m_window);
    m_saveButton->setDefault(true);

    // activated comes only from a choice by the user, not from setCurrentIndex(), which is why
    // findIPods() calls selectIPod() itself.
    connect(m_iPodPopUpButton, &QComboBox::activated, this, [this] { selectIPod(); });
    connect(m_selectAllButton, &QPushButton::clicked, this, &VLIPodExportController::selectAllCheckboxes);
    connect(m_selectNoneButton, &QPushButton::clicked, this, &VLIPodExportController::selectNoCheckboxes);
    connect(m_cancelButton, &QPushButton::clicked, this, &VLIPodExportController::cancel);
    connect(m_saveButton, &QPushButton::clicked, this, &VLIPodExportController::save);
    // The ticked attributes are the library's choice for the next time, whichever way the sheet
    // ends.
    connect(m_window, &QDialog::finished, this, [this] {
        if (m_document)
            VLLibraryMaintenance::storeChosenKeys(*m_document, VLDocument::iPodExportKeysKey, m_attributesToExport);
    });
    // Escape ends the sheet as Cancel does.
    connect(m_window.data(), &QDialog::rejected, this, [this] { m_iPodDicts.clear(); });
    // Comes last because it ends in layOut(), which measures and places the widgets made above.
    buildAttributeMatrix();
}

void VLIPodExportController::buildAttributeMatrix()
{
    // The grid's size is fixed by the number of attributes, so another library needs a new grid.
    // Deleting the old one drops its connections as well, hence the three connects below on each
    // build.
    delete m_attributeMatrix;
    const int keyCount = m_document ? int(m_document->exportableAttributesToIPod().size()) : 0;
    m_attributeMatrix = new VLAttributeCheckboxGrid(
        m_window, VLAttributeCheckboxGrid::rowCountFor(keyCount, attributeColumnCount), attributeColumnCount);
    m_attributeMatrix->setObjectName(QStringLiteral("attributeMatrix"));
    connect(
        m_attributeMatrix, &VLAttributeCheckboxGrid::cellClicked, this, &VLIPodExportController::clickAttributeMatrix);
    connect(m_attributeMatrix, &VLAttributeCheckboxGrid::selectAllRequested, this,
        &VLIPodExportController::selectAllCheckboxes);
    connect(m_attributeMatrix, &VLAttributeCheckboxGrid::selectNoneRequested, this,
        &VLIPodExportController::selectNoCheckboxes);
    // The two lists run in parallel: the title at an index belongs to the key at the same index.
    // Without a document both stay empty.
    QStringList keys;
    QStringList titles;
    if (m_document) {
        keys = m_document->exportableAttributesToIPod();
        for (const QString &key : std::as_const(keys))
            titles.append(VLLocalizedString(m_document->displayAttributeKeyForKey(key), displayTable));
    }
    m_attributeMatrix->setAttributes(keys, titles);
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    m_attributeMatrix->show();
    layOut();
}

void VLIPodExportController::layOut()
{
    // The wider of the minimum and the grid with its margins wins. Five used columns of 150 need
    // 750 + 40 = 790, so the sheet is 790 wide; four need 640, so it stays at 660.
    const int sheetWidth = std::max(
        minimumSheetWidth, m_attributeMatrix->cellSize().width() * m_attributeMatrix->usedColumnCount() + 2 * margin);
    const int top = int(gradientHeaderHeight) + 2 * gap;
    m_panelHeaderView->setGeometry(0, 0, sheetWidth, int(gradientHeaderHeight));
    m_listPickerController->setGeometry(margin, top, pickerWidth, pickerHeight);

    // The right column starts at 20 + 300 + 20 = 340; in a sheet 660 wide that leaves 660 - 20 -
    // 340 = 300 for it.
    const int right = margin + pickerWidth + margin;
    const int rightWidth = sheetWidth - margin - right;
    m_selectedIPodHeaderView->setGeometry(right, top, rightWidth, headerHeight);
    const int playerTop = top + headerHeight + gap;
    m_iPodImageView->setGeometry(right, playerTop, playerIconSide, playerIconSide);
    const int popUpHeight = m_iPodPopUpButton->sizeHint().height();
    // Centred on the picture's height: a pop-up 26 high starts (48 - 26) / 2 = 11 below the
    // picture's top.
    m_iPodPopUpButton->setGeometry(right + playerIconSide + gap, playerTop + (playerIconSide - popUpHeight) / 2,
        rightWidth - playerIconSide - gap, popUpHeight);
    m_numberOfItemsAlertField->setWordWrap(true);
    // The height is reserved even while the note is empty, because the layout is not run again
    // when the item count changes.
    m_numberOfItemsAlertField->setGeometry(right, playerTop + playerIconSide + 2 * gap, rightWidth, 40);

    const int attributesTop = top + pickerHeight + 2 * gap;
    m_attributesHeaderView->setGeometry(margin, attributesTop, sheetWidth - 2 * margin, headerHeight);
    m_attributeMatrix->move(0, attributesTop + headerHeight + gap);
    m_attributeMatrix->centreInWidth(sheetWidth);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first free
    // one. A grid with top 400 and height 100 has bottom 499, which puts the buttons at 499 + 1 +
    // 8 = 508.
    const int selectTop = m_attributeMatrix->geometry().bottom() + 1 + gap;
    m_selectAllButton->resize(m_selectAllButton->sizeHint());
    m_selectNoneButton->resize(m_selectNoneButton->sizeHint());
    // The pair is centred as one block, less the overlap. Widths of 100 and 110 give 208; in a
    // sheet of 660 Select All starts at 226 and Select None at 324, two pixels before the first
    // one's end at 326.
    const int selectWidth = m_selectAllButton->width() + m_selectNoneButton->width() - selectButtonsOverlap;
    m_selectAllButton->move((sheetWidth - selectWidth) / 2, selectTop);
    m_selectNoneButton->move(m_selectAllButton->geometry().right() + 1 - selectButtonsOverlap, selectTop);

    const int statusTop = m_selectAllButton->geometry().bottom() + 1 + 2 * gap;
    const int statusHeight = m_statusField->sizeHint().height();
    m_statusField->setGeometry(margin, statusTop, sheetWidth - 2 * margin, statusHeight);
    m_statusIndicator->setGeometry(margin, statusTop + statusHeight + gap / 2, sheetWidth - 2 * margin, 12);

    const int buttonTop = m_statusIndicator->geometry().bottom() + 1 + 2 * gap;
    const int buttonHeight = m_saveButton->sizeHint().height();
    const int buttonWidth = int(minimumButtonWidth);
    // Placed from the right edge inwards, with Cancel directly to the left of Export and no gap
    // between them.
    m_saveButton->setGeometry(sheetWidth - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    m_cancelButton->setGeometry(sheetWidth - margin - 2 * buttonWidth, buttonTop, buttonWidth, buttonHeight);
    VLCategory::passLeftString(VLLocalizedString(QStringLiteral("Cancel")), VLLocalizedString(QStringLiteral("Export")),
        m_cancelButton, m_saveButton, minimumButtonWidth);
    // The positions above are absolute, so the window must not be resized by the user; a later
    // layout simply sets a new fixed size.
    m_window->setFixedSize(sheetWidth, buttonTop + buttonHeight + margin);
}

// Null and the current library are ignored. Only the grid is rebuilt here: the picker, the ticks
// and the chosen attributes take on the new library in reset(), which has to follow.
void VLIPodExportController::setVlDocument(VLDocument *document)
{
    if (!document || document == m_document)
        return;
    m_document = document;
    buildAttributeMatrix();
}

// The keys that have a box, in grid order, ticked or not; the ticked ones are in
// m_attributesToExport.
QStringList VLIPodExportController::attributes() const
{
    return m_attributeMatrix->attributes();
}

void VLIPodExportController::reset()
{
    findIPods();
    m_listPickerController->setVlDocument(m_document);
    m_listPickerController->reset();
    // A kept key the library does not offer stays chosen without a box, as the notes skip it.
    m_attributesToExport = m_document ? m_document->iPodExportKeys() : QStringList();
    m_attributeMatrix->setCheckedKeys(m_attributesToExport);
    m_statusField->clear();
    // A range of 0 to 1 at value 0 draws an empty bar; 0 to 0 would draw Qt's busy indicator.
    m_statusIndicator->setRange(0, 1);
    m_statusIndicator->setValue(0);
    // Needs the players, the picker and the chosen attributes in place, so it runs after all three
    // have been reset.
    updateSaveButtonState();
    updateNumberOfItems();
}

// Leaves neither players nor attributes, so the update at the end disables Export whatever lists
// the picker still has selected.
void VLIPodExportController::clear()
{
    m_iPodDicts.clear();
    m_iPodPopUpButton->clear();
    m_iPodPopUpButton->setEnabled(false);
    m_attributeMatrix->setAllChecked(false);
    m_attributesToExport.clear();
    updateSaveButtonState();
}

void VLIPodExportController::findIPods()
{
    // The pop-up is filled in the same order as this list, so a pop-up index is also an index into
    // it; selectIPod() and save() depend on that.
    m_iPodDicts = VLMusicPlayerVolumes::players();
    m_iPodPopUpButton->clear();
    for (const VLMusicPlayerVolumes::Player &player : std::as_const(m_iPodDicts))
        m_iPodPopUpButton->addItem(player.name);
    m_iPodPopUpButton->setEnabled(!m_iPodDicts.isEmpty());
    if (!m_iPodDicts.isEmpty())
        m_iPodPopUpButton->setCurrentIndex(0);
    // Also needed when no player was found, so that the generic picture replaces the icon of an
    // earlier one.
    selectIPod();
}

void VLIPodExportController::selectIPod()
{
    // The index is -1 while the pop-up is empty; the range test then leaves the icon null.
    const int index = m_iPodPopUpButton->currentIndex();
    QImage icon;
    if (index >= 0 && index < m_iPodDicts.size()) {
        // The icon file is the player's own, read by Qt's icon-file plugin where it is installed.
        QImageReader reader(VLMusicPlayerVolumes::iconPath(m_iPodDicts.at(index).path));
        reader.setScaledSize(QSize(playerIconSide, playerIconSide));
        icon = reader.read();
    }
    // A missing or unreadable icon file gives a null image, just as having no player does; both
    // fall back to the generic picture.
    const bool own = !icon.isNull();
    if (!own)
        icon = VLNamedImages::image(genericPicture, QSize(playerIconSide, playerIconSide));
    m_iPodImageView->setPixmap(QPixmap::fromImage(icon));
    // A disabled label draws its picture dimmed, which sets the generic picture apart from a
    // player's own icon.
    m_iPodImageView->setEnabled(own);
}

void VLIPodExportController::updateNumberOfItems()
{
    // A count equal to the maximum gives no note, only a larger one does. The note is a warning:
    // updateSaveButtonState() does not look at the limit, so the export stays possible.
    const bool tooMany = m_listPickerController->numberOfItemsSelected() > maximumItemCount;
    m_numberOfItemsAlertField->setText(
        tooMany ? VLLocalizedString(QStringLiteral("Note: iPod's maximum capacity is 1,000 items.")) : QString());
}

void VLIPodExportController::updateSaveButtonState()
{
    m_saveButton->setEnabled(!m_iPodDicts.isEmpty() && !m_attributesToExport.isEmpty()
        && m_listPickerController->numberOfItemsSelected() != 0);
}

void VLIPodExportController::clickAttributeMatrix(int tag, bool checked)
{
    // The tag is the cell's index in attributes(); value() returns an empty key for an index out
    // of range, and such a click changes nothing.
    const QString key = attributes().value(tag);
    if (!key.isEmpty()) {
        // Keys are kept once each, in the order they were ticked: with "title" chosen, ticking
        // "author" gives title, author, and then unticking "title" leaves author.
        if (checked && !m_attributesToExport.contains(key))
            m_attributesToExport.append(key);
        else if (!checked)
            m_attributesToExport.removeAll(key);
    }
    updateSaveButtonState();
}

void VLIPodExportController::selectAllCheckboxes()
{
    m_attributeMatrix->setAllChecked(true);
    // Replaces the list instead of adding to it, so a kept key without a box is dropped here.
    m_attributesToExport = attributes();
    updateSaveButtonState();
}

void VLIPodExportController::selectNoCheckboxes()
{
    m_attributeMatrix->setAllChecked(false);
    m_attributesToExport.clear();
    updateSaveButtonState();
}

// Ends through done(), so that the finished handler still stores the ticked attributes.
void VLIPodExportController::cancel()
{
    m_iPodDicts.clear();
    m_window->done(QDialog::Rejected);
}

void VLIPodExportController::showStatus(const QString &status, int itemsWritten)
{
    // An empty status leaves the previous text standing, so a call can move the bar alone.
    if (!status.isEmpty())
        m_statusField->setText(status);
    // A negative count means the progress is unknown, and the range of 0 to 0 makes the bar show
    // itself as busy.
    if (itemsWritten < 0) {
        m_statusIndicator->setRange(0, 0);
    } else {
        // The maximum is at least 1, as 0 would turn the bar into the busy indicator. The value is
        // capped: 260 written with 250 selected shows 250.
        m_statusIndicator->setRange(0, std::max(1, int(m_listPickerController->numberOfItemsSelected())));
        m_statusIndicator->setValue(std::min(itemsWritten, m_statusIndicator->maximum()));
    }
    // The export runs without handling events: the two are drawn on the spot.
    m_statusField->repaint();
    m_statusIndicator->repaint();
}

void VLIPodExportController::save()
{
    const int index = m_iPodPopUpButton->currentIndex();
    // The button's state is tested too, so a direct call obeys the same conditions as a click. The
    // index is checked because it selects the player's path below.
    if (!m_document || index < 0 || index >= m_iPodDicts.size() || !m_saveButton->isEnabled())
        return;
    // Copied one by one because a QList of VLList pointers does not convert to a QList of const
    // pointers.
    QList<const VLList *> lists;
    for (const VLList *list : m_listPickerController->lists())
        lists.append(list);
    // The notes show the attributes in the library's order, whatever order they were ticked in.
    QStringList keys;
    // Walking the library's keys gives its order and also drops chosen keys it does not offer.
    // With title, author, year offered and year, title ticked, the result is title, year.
    for (const QString &key : m_document->exportableAttributesToIPod()) {
        if (m_attributesToExport.contains(key))
            keys.append(key);
    }
    const QStringList oids = m_listPickerController->itemOids();

    // Both states are remembered so that a failed export leaves the sheet as usable as it was
    // before.
    const bool enabled[] = {m_saveButton->isEnabled(), m_cancelButton->isEnabled()};
    m_saveButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    QString error;
    // The callback uses this object and is called while write() runs, with the sheet still open.
    VLPlayerNotesWriter writer(
        lists, keys, [this](const QString &status, int itemsWritten) { showStatus(status, itemsWritten); });
    const bool written = writer.write(*m_document, oids, m_iPodDicts.at(index).path, &error);
    m_saveButton->setEnabled(enabled[0]);
    m_cancelButton->setEnabled(enabled[1]);
    // Counts only the oids the library resolves to an item: ten oids of which two are unknown give
    // 8.
    int itemCount = 0;
    for (const QString &oid : oids)
        itemCount += m_document->itemForOid(oid) ? 1 : 0;
    showStatus(written ? QString() : error, itemCount);
    // On failure the sheet stays open with the error shown and the players still listed, so the
    // user can try again or pick another one.
    if (!written)
        return;
    m_iPodDicts.clear();
    m_window->done(QDialog::Accepted);
}
