/*
 * Builds and runs the export sheet, then carries out the export chosen in it. The constructor
 * makes one controller per configured kind, measures their options views, lays the sheet out
 * around them and resets it. One index links everything: a kind's place in the list is also its
 * button's id and its key among the stored sizes. Clicking a button swaps the options view and
 * resizes the sheet. Export or Cancel only records the choice and closes the dialog;
 * exportChosenKind() or exportWithCommand() then opens the save panel, whose answer starts the
 * writing.
 */
#include "export/VLExportConfigurationController.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "document/VLDocument.h"
#include "export/VLExportFormatController.h"
#include "foundation/StringCategory.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/AlertCategory.h"
#include "widgets/VLInfoHeaderView.h"
#include "widgets/ViewCategory.h"
#include "window/VLListPickerController.h"

const QString VLExportConfigurationController::className = QStringLiteral("VLExportConfigurationController");

namespace {

const QString stringsTable = QStringLiteral("ConfigExport");

// The sheet as built, in pixels from its top left.
constexpr int margin = 20;
// The sheet is wider than this when some options view is, since buildSheet() takes the widest of
// them.
constexpr int minimumSheetWidth = 620;
constexpr int pickerWidth = 300;
constexpr int pickerHeight = 280;
constexpr int headerHeight = 18;
constexpr int kindButtonTop = 46;
constexpr int kindButtonHeight = 22;
constexpr int buttonHeight = 32;
constexpr int buttonGap = 16;

// The button titles of the kinds this program knows, for a kind whose class is not registered.
QString knownKindTitle(const QString &className)
{
    // The table holds untranslated titles and each call translates the one it finds. A name not in
    // it yields a null pointer, and then the class name itself is the title.
    static const QHash<QString, const char *> titles = {
        {QStringLiteral("VLExportController"), "Text file"},
        {QStringLiteral("VLExportCoverImagesController"), "Cover Images"},
        {QStringLiteral("VLExportToXMLController"), "XML"},
        {QStringLiteral("VLExportToHTMLController"), "HTML"},
        {QStringLiteral("VLExportToHTMLiPhoneController"), "HTML (iPhone/iPod touch)"},
        {QStringLiteral("VLExportToBibtexController"), "BibTeX"},
        {QStringLiteral("VLExportToMLAController"), "MLA"},
    };
    const char *title = titles.value(className);
    return title ? VLLocalizedString(QString::fromLatin1(title), stringsTable) : className;
}

// Compares the name the kind reports first, then walks from its most derived class up through the
// base classes. A base class name therefore matches its descendants too: "QObject" would match
// every kind.
bool isOfClass(const VLExportFormatController &kind, const QString &className)
{
    if (kind.className() == className)
        return true;
    for (const QMetaObject *meta = kind.metaObject(); meta; meta = meta->superClass()) {
        if (className == QLatin1String(meta->className()))
            return true;
    }
    return false;
}

} // namespace

VLExportConfigurationController::VLExportConfigurationController(VLDocument &document, QWidget *parent)
    : m_document(&document)
    , m_dialog(new QDialog(parent))
{
    m_dialog->setObjectName(QStringLiteral("VLExportConfigurationView"));
    const QStringList classNames = document.exportConfigurationArray();
    for (qsizetype index = 0; index < classNames.size(); ++index) {
        // This is null for a class that is not registered, and the null is still stored below.
        // Skipping it would shift the later kinds away from their buttons and stored sizes.
        std::unique_ptr<VLExportFormatController> kind
            = VLExportFormatController::makeKind(classNames.at(index), document);
        // A kind without a view gets no stored size, which later counts as a height of 0.
        if (QWidget *view = kind ? kind->view() : nullptr) {
            // Within its own limits: a view not yet inside a window may carry a size the window
            // system gave it.
            const QSize size = view->size().boundedTo(view->maximumSize()).expandedTo(view->minimumSize());
            // The view takes the very size that is stored, so the height the sheet grows by and
            // the height the view is shown at agree. A view of 640 by 480 with a maximum of 500 by
            // 120 becomes 500 by 120; where the limits conflict, the minimum wins.
            view->resize(size);
            m_subviewDictionary.insert(QString::number(index), size);
        }
        m_controllers.push_back(std::move(kind));
    }
    // The order matters: the sheet's width comes from the sizes just collected, and reset() needs
    // the buttons and the picker that buildSheet() makes.
    buildSheet();
    VLNotificationCenter::defaultCenter().addObserver(
        VLListPickerController::itemCountChangedNotification, this, [this](const VLNotification &note) {
            // The observer is not tied to one sender, so a count change in another sheet's picker
            // is told apart by its object.
            if (note.object.value<QObject *>() == m_listPickerController)
                updateNumberOfItems();
        });
    reset();
}

VLExportConfigurationController::~VLExportConfigurationController()
{
    // Taken out first, so that no notification reaches a sheet that is half torn down.
    VLNotificationCenter::defaultCenter().removeObserver(this);
    // The kinds own their views, which may sit in the dialog.
    m_controllers.clear();
    // The pointer is null if the parent window has already deleted the dialog, and deleting null
    // does nothing.
    delete m_dialog;
}

void VLExportConfigurationController::buildSheet()
{
    int width = minimumSheetWidth;
    for (const auto &size : std::as_const(m_subviewDictionary))
        width = std::max(width, size.width());

    m_listPickerController = new VLListPickerController(m_dialog);
    m_listPickerController->setGeometry(margin, margin, pickerWidth, pickerHeight);

    // The right-hand column starts at 20 + 300 + 20 = 340; in a sheet 620 wide the header gets 620
    // - 340 - 20 = 260.
    const int right = margin + pickerWidth + margin;
    m_headerView = new VLInfoHeaderView(m_dialog);
    m_headerView->setGeometry(right, margin, width - right - margin, headerHeight);
    m_headerView->setTitle(VLLocalizedString(QStringLiteral("Export Configuration"), stringsTable));

    m_radioButtonMatrix = new QButtonGroup(m_dialog);
    m_radioButtonMatrix->setExclusive(true);
    for (int row = 0; row < kindRowCount; ++row) {
        auto *button = new QRadioButton(m_dialog);
        button->setObjectName(QStringLiteral("kindButton%1").arg(row));
        button->setGeometry(
            right + 10, kindButtonTop + row * kindButtonHeight, width - right - margin - 10, kindButtonHeight);
        // The row serves as the button's id, so checkedId() can go straight to controllerAt().
        m_radioButtonMatrix->addButton(button, row);
    }
    // This signal comes from clicks only, not from setChecked(), which is why reset() calls
    // clickChoiceMatrix() itself.
    connect(m_radioButtonMatrix, &QButtonGroup::idClicked, this, [this] { clickChoiceMatrix(); });
    m_matrixBottom = kindButtonTop + kindRowCount * kindButtonHeight;

    const int buttonTop = margin + pickerHeight + buttonGap;
    // As built, Cancel's top is 20 + 280 + 16 = 316 and the buttons end at 46 + 7 * 22 = 200, so
    // the gap is 116. The sheet without options is 316 + 32 + 16 = 364 high.
    m_vDiff = buttonTop - m_matrixBottom;
    const int height = buttonTop + buttonHeight + buttonGap;
    m_cancelButton = new QPushButton(m_dialog);
    m_exportButton = new QPushButton(m_dialog);
    m_exportButton->setDefault(true);
    const int buttonWidth = int(minimumButtonWidth);
    m_exportButton->setGeometry(width - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    m_cancelButton->setGeometry(width - margin - 2 * buttonWidth, buttonTop, buttonWidth, buttonHeight);
    VLCategory::passLeftString(VLLocalizedString(QStringLiteral("Cancel")),
        VLLocalizedString(QStringLiteral("Export"), stringsTable), m_cancelButton, m_exportButton, minimumButtonWidth);
    connect(m_cancelButton, &QPushButton::clicked, this, &VLExportConfigurationController::cancel);
    connect(m_exportButton, &QPushButton::clicked, this, &VLExportConfigurationController::exportChoice);
    // Escape ends the sheet as Cancel does.
    connect(m_dialog, &QDialog::rejected, this, [this] {
        // Closing with Rejected emits this signal too, so cancel() also passes through here and
        // sets the same values again.
        m_choice = -1;
        m_shouldExport = false;
    });

    m_dialog->setWindowTitle(VLLocalizedString(QStringLiteral("Export Configuration"), stringsTable));
    m_dialog->setFixedSize(width, height);
    // reset() goes back to this height, so it has to be taken before any options view adds to it.
    m_initialWindowRect = QRect(m_dialog->pos(), QSize(width, height));
}

void VLExportConfigurationController::setVlDocument(VLDocument *document)
{
    // The kinds get the document at once, the list picker at the next reset(). The kinds
    // themselves are not made anew.
    m_document = document;
    for (const auto &kind : m_controllers) {
        if (kind)
            kind->setVlDocument(document);
    }
}

QDialog *VLExportConfigurationController::window()
{
    return m_dialog;
}

VLExportFormatController *VLExportConfigurationController::controllerAt(qsizetype index) const
{
    // Both ends are checked, so -1, meaning no kind, gives null just as an index past the last
    // kind does.
    return index >= 0 && index < numberOfKinds() ? m_controllers[size_t(index)].get() : nullptr;
}

QRadioButton *VLExportConfigurationController::kindButton(int tag) const
{
    return static_cast<QRadioButton *>(m_radioButtonMatrix->button(tag));
}

void VLExportConfigurationController::reset()
{
    // The picker comes first because clickChoiceMatrix() below hands its item oids to the first
    // kind.
    m_listPickerController->setVlDocument(m_document);
    m_listPickerController->reset();

    const QStringList classNames = m_document ? m_document->exportConfigurationArray() : QStringList();
    for (int row = 0; row < kindRowCount; ++row) {
        QRadioButton *button = kindButton(row);
        const VLExportFormatController *kind = controllerAt(row);
        const bool offered = row < numberOfKinds();
        // A registered kind gives its own title. One that is offered but not registered shows its
        // known title on a disabled button, and rows beyond the offered kinds are hidden: with 3
        // kinds, rows 3 to 6 are.
        button->setText(kind ? kind->title() : offered ? knownKindTitle(classNames.value(row)) : QString());
        button->setEnabled(kind != nullptr);
        button->setVisible(offered);
    }

    if (m_selectedSubview)
        m_selectedSubview->hide();
    m_selectedSubview = nullptr;
    // The height returns to that of the bare sheet before the state is cleared, because the next
    // switch takes off 0 for the state -1. Otherwise the old view's height would stay in the
    // sheet.
    setSheetHeight(m_initialWindowRect.height());

    // No button has the id -1, so the call below does not return early even if the first kind was
    // the one shown.
    m_state = -1;
    kindButton(0)->setChecked(true);
    clickChoiceMatrix();
    m_choice = -1;
    updateNumberOfItems();
}

int VLExportConfigurationController::storedHeight(int index) const
{
    // 0 for no kind and for a kind without options.
    return m_subviewDictionary.value(QString::number(index), QSize(0, 0)).height();
}

void VLExportConfigurationController::setSheetHeight(int height)
{
    // Only the bottom moves: the top edge and the kind buttons stay, Cancel and Export follow the
    // bottom.
    const int width = m_dialog->width();
    m_dialog->setFixedSize(width, height);
    // A sheet 464 high puts the buttons at 464 - 16 - 32 = 416, which is 316 plus the 100 of the
    // options view above them.
    const int buttonTop = height - buttonGap - buttonHeight;
    m_cancelButton->move(m_cancelButton->x(), buttonTop);
    m_exportButton->move(m_exportButton->x(), buttonTop);
}

void VLExportConfigurationController::clickChoiceMatrix()
{
    const int tag = m_radioButtonMatrix->checkedId();
    // Clicking the selected button again leaves the options the user has set, as the kind is not
    // reset.
    if (tag == m_state)
        return;
    if (m_selectedSubview)
        m_selectedSubview->hide();
    m_selectedSubview = nullptr;
    const int oldHeight = storedHeight(m_state);
    const int newHeight = storedHeight(tag);
    // Going from a view 100 high to one of 60 takes the sheet from 464 to 464 - 100 + 60 = 424.
    setSheetHeight(m_dialog->height() - oldHeight + newHeight);

    if (VLExportFormatController *kind = controllerAt(tag)) {
        // Reset before the oids are set, so that the reset cannot undo them.
        kind->reset();
        kind->setOids(oidsToExport());
        if (QWidget *view = kind->view()) {
            // Each view moves into the dialog when first shown. Changing the parent hides a widget
            // and loses its position, so the geometry and show() have to follow.
            if (view->parentWidget() != m_dialog)
                view->setParent(m_dialog);
            // This is 200 + 116 = 316, where Cancel stood in the bare sheet; the buttons have
            // already moved down by the view's height.
            view->setGeometry(0, m_matrixBottom + m_vDiff, view->width(), view->height());
            view->show();
            m_selectedSubview = view;
        }
    }
    // Set last, because the old height above is looked up by the previous state.
    m_state = tag;
}

void VLExportConfigurationController::exportChoice()
{
    // The choice and the flag are set before done(), which emits the dialog's closing signals
    // before it returns; a listener thus finds them ready.
    m_choice = m_radioButtonMatrix->checkedId();
    m_shouldExport = true;
    // Only this sheet's own dialog ends, whichever library window is in front.
    m_dialog->done(QDialog::Accepted);
}

void VLExportConfigurationController::cancel()
{
    m_choice = -1;
    m_shouldExport = false;
    m_dialog->done(QDialog::Rejected);
}

void VLExportConfigurationController::updateNumberOfItems()
{
    // Runs on the picker's notifications and at the end of each reset.
    m_exportButton->setEnabled(m_listPickerController->numberOfItemsSelected() != 0);
}

QStringList VLExportConfigurationController::oidsToExport() const
{
    return m_listPickerController ? m_listPickerController->itemOids() : QStringList();
}

bool VLExportConfigurationController::exportAll() const
{
    return m_listPickerController ? m_listPickerController->exportAll() : true;
}

QList<VLList *> VLExportConfigurationController::lists() const
{
    return m_listPickerController ? m_listPickerController->lists() : QList<VLList *>();
}

QString VLExportConfigurationController::selectorString() const
{
    // Goes by the kind shown, not by the choice, so it has an answer before Export is pressed.
    const VLExportFormatController *kind = controllerAt(m_state);
    return kind ? kind->selectorString() : QString();
}

VLExportFormatController *VLExportConfigurationController::controllerForClassNamed(const QString &className) const
{
    if (!VLCategory::containsNonWhitespace(className))
        return nullptr;
    for (const auto &kind : m_controllers) {
        if (kind && isOfClass(*kind, className))
            return kind.get();
    }
    return nullptr;
}

QFileDialog *VLExportConfigurationController::savePanel() const
{
    return m_savePanel;
}

QMessageBox *VLExportConfigurationController::exportWarning() const
{
    return m_exportWarning;
}

void VLExportConfigurationController::exportChosenKind()
{
    // A choice of -1 or of a kind that is not registered gives null here, and runExport() returns
    // without a panel.
    if (m_shouldExport)
        runExport(controllerAt(m_choice));
}

// Exports by command name, without regard to the sheet's choice or its export flag. The first kind
// with the name runs; an unknown name does nothing, and a blank one never matches, not even a kind
// whose own name is blank.
void VLExportConfigurationController::exportWithCommand(const QString &selectorString)
{
    for (const auto &kind : m_controllers) {
        if (kind && VLCategory::containsNonWhitespace(selectorString) && kind->selectorString() == selectorString) {
            runExport(kind.get());
            return;
        }
    }
}

// Returns as soon as the panel is open; the export happens in the handler of its finished signal.
// There the path gets the kind's suffix unless it already ends in it: for "xml", "books.xml" stays
// and "books.txt" becomes "books.txt.xml". The comparison minds case, so "books.XML" becomes
// "books.XML.xml".
void VLExportConfigurationController::runExport(VLExportFormatController *kind)
{
    if (!kind)
        return;
    // A panel from an earlier export may still be open; one already closed has deleted itself and
    // left this pointer null.
    if (m_savePanel)
        m_savePanel->deleteLater();
    // The sheet's dialog has ended by now, so the panel belongs to the window behind it.
    auto *panel = new QFileDialog(m_dialog->parentWidget());
    m_savePanel = panel;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    const QString fileType = kind->fileType();
    // A kind without a file type gets neither a filter nor a suffix, and the typed name is used as
    // it is.
    if (!fileType.isEmpty()) {
        panel->setNameFilter(QStringLiteral("*.%1").arg(fileType));
        panel->setDefaultSuffix(fileType);
    }
    // The kind may be destroyed while the panel is open; the guarded pointer then turns null and
    // the handler stops.
    QPointer<VLExportFormatController> target = kind;
    connect(panel, &QDialog::finished, this, [this, panel, fileType, target](int result) {
        if (!target)
            return;
        target->keepOptions();
        // A cancelled panel and an empty selection both give an empty path, which ends the handler
        // once the options are kept.
        QString path = result == QDialog::Accepted ? panel->selectedFiles().value(0) : QString();
        if (path.isEmpty())
            return;
        // The file is of the format's type whatever name was typed.
        if (!fileType.isEmpty() && QFileInfo(path).suffix() != fileType)
            path += QLatin1Char('.') + fileType;
        // The picker is asked now, when the panel closes, not when Export was pressed.
        target->setChosenItems(oidsToExport(), exportAll(), lists());
        // The save panel asked before it took a name that exists.
        target->setReplacesExisting(true);
        QString error;
        if (!target->exportToFile(path, &error))
            warnExportFailed(error);
    });
    panel->open();
}

void VLExportConfigurationController::warnExportFailed(const QString &reason)
{
    // Only one warning is kept: a new failure drops the one before. Like the save panel it deletes
    // itself on closing, and open() does not wait for the answer.
    if (m_exportWarning)
        m_exportWarning->deleteLater();
    m_exportWarning = VLCategory::warningAlertWithTitle(
        VLLocalizedString(QStringLiteral("Export Failed")), reason, m_dialog->parentWidget());
    m_exportWarning->setAttribute(Qt::WA_DeleteOnClose);
    m_exportWarning->setWindowModality(Qt::WindowModal);
    m_exportWarning->open();
}
