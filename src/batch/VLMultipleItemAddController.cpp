/*
 * Runs a sheet that gathers item codes in a table and then turns its rows into library items.
 * Single codes, whether typed, scanned or dragged in, pass through the code field to
 * takeCodeDictionary(); code files and comic series are added in bulk. save() either makes items
 * from the codes alone or starts the fetch session, whose finished signal leads to
 * applyFetchedRows(); both ways end in finishAdding(). A running fetch and m_reading decide what
 * may change the rows meanwhile. clear() empties the sheet and starts listening for scanned codes,
 * and sheetClosed() stops all of it.
 */
#include "batch/VLMultipleItemAddController.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <functional>
#include <initializer_list>

#include "batch/VLCodeListFile.h"
#include "batch/VLComicSeriesReader.h"
#include "batch/VLMultipleAddTableModel.h"
#include "document/VLDocument.h"
#include "fetch/VLFetchSession.h"
#include "foundation/StringCategory.h"
#include "foundation/VLFont.h"
#include "model/VLItem.h"
#include "model/VLLayout.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLThreadHandOver.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLIndeterminateProgressIndicator.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLNamedSounds.h"
#include "widgets/VLPanelHeaderView.h"
#include "widgets/VLPrivateDrag.h"
#include "widgets/ViewCategory.h"
#include "window/VLScanServices.h"
#include "window/VLSheetRegistry.h"

namespace {

const QString stringsTable = QStringLiteral("MultiAdd");
constexpr int headerIconSize = 48;
constexpr int margin = 20;
constexpr int gap = 8;
constexpr QSize sheetSize(520, 440);

// Runs the work on the main thread: at once when called there, else queued to it. The work must
// check by itself that what it touches still exists.
void onMainThread(std::function<void()> work)
{
    // Without an application object, or on the main thread, the work is done before this returns.
    // Otherwise this returns first, so the work must hold its own copies and no references to the
    // caller's locals.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        work();
    else
        VLThreadHandOver::post(application, std::move(work));
}

// A label or button just wide enough for its text.
void sizeToFit(QWidget *control, int height)
{
    // The size hint follows the text as it is now, so the text must be set before this is called.
    control->resize(control->sizeHint().width(), height);
}

} // namespace

VLMultipleItemAddController::VLMultipleItemAddController(VLDocument &document, QWidget *parent)
    : m_document(&document)
    , m_parent(parent)
    , m_model(new VLMultipleAddTableModel(this))
    , m_reader(new VLComicSeriesReader(this))
{
    // The order counts: setUpForDocument() writes into widgets that build() makes, and build()
    // connects to the reader's and the sheet's slots only once these objects exist.
    makeSession();
    connect(m_reader, &VLComicSeriesReader::finished, this, &VLMultipleItemAddController::takeSeriesCodes);
    build();
    setUpForDocument();
}

VLMultipleItemAddController::~VLMultipleItemAddController()
{
    // Listening ends while m_document and m_scanServices can still be used. The sheet's parent is
    // the widget passed in, not this controller, so it would outlive the controller if it were not
    // deleted here.
    stopListening();
    VLNotificationCenter::defaultCenter().removeObserver(this);
    delete m_window.data();
}

void VLMultipleItemAddController::setVlDocument(VLDocument *document)
{
    if (!document || document == m_document)
        return;
    // This must come before m_document changes, because stopListening() ends the phone reception
    // of the old library. Listening is not taken up again here; clear() does that.
    stopListening();
    dropReading();
    m_document = document;
    makeSession();
    setUpForDocument();
}

void VLMultipleItemAddController::makeSession()
{
    // A session looks up in one library; a new library needs a new one.
    delete m_session;
    m_session = new VLFetchSession(m_document, this);
    // Both row signals end in showRowStatus(), which asks the session for the row's present
    // status.
    connect(m_session, &VLFetchSession::rowStatusChanged, this, &VLMultipleItemAddController::showRowStatus);
    connect(m_session, &VLFetchSession::rowCompleted, this, &VLMultipleItemAddController::showRowStatus);
    connect(m_session, &VLFetchSession::finished, this, &VLMultipleItemAddController::applyFetchedRows);
}

QDialog *VLMultipleItemAddController::window()
{
    return m_window;
}

// --- Building the sheet ---------------------------------------------------------------------------------

void VLMultipleItemAddController::build()
{
    // The controls made below are children of this panel, so deleting the panel deletes them too.
    m_window = new VLGradientPanel(m_parent);
    m_window->setObjectName(QStringLiteral("VLMultipleItemAddController"));
    m_window->setGradientHeaderHeight(gradientHeaderHeight);
    m_window->setFixedSize(sheetSize);

    m_panelHeaderView = new VLPanelHeaderView(m_window);
    m_panelHeaderView->setObjectName(QStringLiteral("panelHeaderView"));

    m_itemsTableView = new VLColoredRowTableView(m_window);
    m_itemsTableView->setObjectName(QStringLiteral("itemsTableView"));
    m_itemsTableView->setModel(m_model);
    // The view turns to this controller for drops and for removing rows, while the rows themselves
    // come from m_model.
    m_itemsTableView->setDataSource(this);
    m_itemsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itemsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_itemsTableView->setTextElideMode(Qt::ElideRight);
    m_itemsTableView->setFocusPolicy(Qt::StrongFocus);
    m_itemsTableView->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_itemsTableView->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), VLLayout::smallSystemFontSize));
    m_itemsTableView->horizontalHeader()->setStretchLastSection(true);
    m_itemsTableView->registerForDraggedTypes({QStringLiteral("text/uri-list"), QStringLiteral("text/plain")});

    m_codeLabelField = new QLabel(m_window);
    m_codeLabelField->setObjectName(QStringLiteral("codeLabelField"));
    m_codeField = new QLineEdit(m_window);
    m_codeField->setObjectName(QStringLiteral("codeField"));
    m_addToListButton = new QPushButton(VLLocalizedString(QStringLiteral("Add To List"), stringsTable), m_window);
    m_addToListButton->setObjectName(QStringLiteral("addToListButton"));
    m_searchLabelField = new QLabel(VLLocalizedString(QStringLiteral("Search"), stringsTable), m_window);
    m_searchLabelField->setObjectName(QStringLiteral("searchLabelField"));
    m_addNowLaterButton = new QComboBox(m_window);
    m_addNowLaterButton->setObjectName(QStringLiteral("addNowLaterButton"));
    // The order of the two entries must match AddNow and AddLater, since save() and clear() use
    // these as indexes.
    m_addNowLaterButton->addItems({VLLocalizedString(QStringLiteral("now")), VLLocalizedString(QStringLiteral("later"))});
    m_searchIndicator = new VLIndeterminateProgressIndicator(m_window);
    m_searchIndicator->setObjectName(QStringLiteral("searchIndicator"));
    m_cancelButton = new QPushButton(m_window);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_addButton = new QPushButton(m_window);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    // Return in the code field adds the code; no button ends the sheet by a stray Return.
    for (QPushButton *button : {m_addToListButton, m_cancelButton, m_addButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(m_codeField, &QLineEdit::returnPressed, this, &VLMultipleItemAddController::addCode);
    connect(m_addToListButton, &QPushButton::clicked, this, &VLMultipleItemAddController::addCode);
    connect(m_cancelButton, &QPushButton::clicked, this, &VLMultipleItemAddController::cancel);
    connect(m_addButton, &QPushButton::clicked, this, &VLMultipleItemAddController::save);
    // finished() also follows the done() calls in finishAdding() and cancel(), so those leave the
    // clean-up to sheetClosed().
    connect(m_window, &QDialog::finished, this, &VLMultipleItemAddController::sheetClosed);
    layOutControls();
}

void VLMultipleItemAddController::layOutControls()
{
    const int width = m_window->width();
    const int height = m_window->height();
    m_panelHeaderView->setGeometry(0, 0, width, int(gradientHeaderHeight));

    // The lower three rows share one height and are stacked upward from the bottom edge; the table
    // takes what is left. With a sheet height of 440 and a row height of 24, buttonsTop is 440 -
    // 20 - 24 = 396, searchTop is 396 - 8 - 24 - 8 = 356 and codeTop is 356 - 8 - 24 = 324.
    const int rowHeight = std::max(m_codeField->sizeHint().height(), m_addToListButton->sizeHint().height());
    const int buttonsTop = height - margin - rowHeight;
    const int searchTop = buttonsTop - gap - rowHeight - gap;
    const int codeTop = searchTop - gap - rowHeight;
    const int tableTop = int(gradientHeaderHeight) + gap + 4;
    m_itemsTableView->setGeometry(margin, tableTop, width - 2 * margin, codeTop - gap - tableTop);

    // The label, the field and the button each keep their gap to the one before, whatever their
    // texts' widths; the field takes what room is left.
    sizeToFit(m_codeLabelField, rowHeight);
    sizeToFit(m_addToListButton, rowHeight);
    m_codeLabelField->move(margin, codeTop);
    // QRect::right() is the last pixel inside, hence the added 1: a label at 20 that is 50 wide
    // has its right at 69, and the field starts at 69 + 1 + 8 = 78.
    const int fieldLeft = m_codeLabelField->geometry().right() + 1 + gap;
    const int buttonLeft = width - margin - m_addToListButton->width();
    m_codeField->setGeometry(fieldLeft, codeTop, std::max(60, buttonLeft - gap - fieldLeft), rowHeight);
    // Placed from the field's edge and not from buttonLeft. The two agree until the field is held
    // at its least width of 60; then the button moves right instead of being overlapped.
    m_addToListButton->move(m_codeField->geometry().right() + 1 + gap, codeTop);

    sizeToFit(m_searchLabelField, rowHeight);
    m_searchLabelField->move(margin, searchTop);
    sizeToFit(m_addNowLaterButton, rowHeight);
    m_addNowLaterButton->move(m_searchLabelField->geometry().right() + 1 + gap, searchTop);
    // Centres the 16-pixel indicator in its row: in a row 24 high it starts 4 pixels down.
    m_searchIndicator->setGeometry(m_addNowLaterButton->geometry().right() + 1 + gap, searchTop + (rowHeight - 16) / 2, 16, 16);

    // The right button keeps its right edge at the margin; the left one stands before it.
    m_addButton->setGeometry(width - margin - 108, buttonsTop, 108, rowHeight);
    // At the sheet width of 520 the add button starts at 392 and this one at 284, so the two touch
    // until passLeftString() is handed them.
    m_cancelButton->setGeometry(width - margin - 2 * 108, buttonsTop, 108, rowHeight);
    VLCategory::passLeftString(VLLocalizedString(QStringLiteral("Cancel")), VLLocalizedString(QStringLiteral("Add")),
        m_cancelButton, m_addButton, minimumButtonWidth);
}

void VLMultipleItemAddController::setUpForDocument()
{
    if (!m_document)
        return;
    const QStringList codeTypes = m_document->itemCodeTypes();
    m_model->setColumns(codeTypes);
    const QString itemType = m_document->itemType();
    // The item type is part of the image name and of both string keys, so a new kind needs all
    // three. "Book" asks for "AddMultiple-Book", "Book:Title" and "Book:Description".
    m_panelHeaderView->setIcon(
        VLNamedImages::image(QStringLiteral("AddMultiple-") + itemType, QSize(headerIconSize, headerIconSize)));
    m_panelHeaderView->setTitle(VLLocalizedString(itemType + QStringLiteral(":Title"), stringsTable));
    m_panelHeaderView->setDescriptor(VLLocalizedString(itemType + QStringLiteral(":Description"), stringsTable));
    m_panelHeaderView->update();
    // Code types "isbn" and "upc" would give "ISBN/UPC". The label's width changes with them,
    // which is why the controls are laid out again below.
    m_codeLabelField->setText(codeTypes.join(QLatin1Char('/')).toUpper());
    layOutControls();
}

// --- Rows ---------------------------------------------------------------------------------------------

void VLMultipleItemAddController::clear()
{
    // The reading and the fetch are stopped before the rows go, so that neither works on the
    // emptied table. updateEditing() follows once both have been told to stop, and
    // startListening() does nothing if the sheet is listening already.
    dropReading();
    m_session->cancel();
    m_codeField->clear();
    m_model->removeAll();
    m_addNowLaterButton->setCurrentIndex(AddNow);
    updateEditing();
    startListening();
}

void VLMultipleItemAddController::addCode()
{
    addCodeFromField(CodeSource::Person);
}

bool VLMultipleItemAddController::hasCode(const QVariantMap &codeDictionary) const
{
    return m_model->hasCode(codeDictionary);
}

// Takes whatever stands in the code field, for typed, scanned and dragged codes alike. Blank text
// goes on as an empty dictionary, so that takeCodeDictionary() remains the one place that refuses
// a code and decides on the beep.
void VLMultipleItemAddController::addCodeFromField(CodeSource source)
{
    QString text = m_codeField->text();
    if (!text.isEmpty()) {
        text = VLCategory::stringByTrimmingWhitespace(text);
        m_codeField->setText(text);
    }
    if (VLCategory::containsNonWhitespace(text) && m_document) {
        // The decoded value replaces the reader's encoded text in the field as well, so a code
        // refused later is left there decoded. If decoding gives nothing, the text goes on as it
        // was.
        if (VLCategory::isValidEncodedCueCatCode(text)) {
            if (const std::optional<QString> decoded = VLCategory::decodedValueFromValidEncodedCueCatCode(text)) {
                text = *decoded;
                m_codeField->setText(text);
            }
        }
        // A shop link's ISBN may come only once its page is read; the code is taken then.
        m_document->codeDictionaryForRawCode(text, this,
            [this, source](const QVariantMap &codeDictionary) { takeCodeDictionary(codeDictionary, source); });
        return;
    }
    takeCodeDictionary({}, source);
}

// m_model->addCode() stands last in the test because it changes the rows: it is not reached for an
// empty dictionary, during a fetch or during a series reading.
void VLMultipleItemAddController::takeCodeDictionary(const QVariantMap &codeDictionary, CodeSource source)
{
    // A code told later may come when the rows are being fetched, which they may not change.
    const bool accepted
        = !codeDictionary.isEmpty() && !isFetching() && !m_reading && m_model->addCode(codeDictionary);
    // Only an accepted code clears the field; a refused one stays there to be corrected. The
    // warning beep is for a person's entry alone, so a refused device code makes no sound.
    if (accepted) {
        m_codeField->clear();
        m_itemsTableView->scrollToBottom();
        VLNamedSounds::play(VLNamedSounds::scanBeep);
    } else if (source == CodeSource::Person) {
        VLNamedSounds::beep();
    }
}

void VLMultipleItemAddController::removeSelectedRowsInTableView(VLTableView *tableView, bool force)
{
    Q_UNUSED(tableView);
    Q_UNUSED(force);
    if (isFetching() || m_reading)
        return;
    const QModelIndexList selected = m_itemsTableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // build() sets the view to single selection, so the first selected row is the only one.
    m_model->removeRowAt(selected.first().row());
}

// --- The scanner and the phone ----------------------------------------------------------------------------

void VLMultipleItemAddController::startListening()
{
    // m_scanServices is also the mark that the sheet is listening: set here, cleared in
    // stopListening() and tested by the two code handlers. A second call therefore returns early,
    // and the scanner and phone uses are not begun twice for one end.
    VLScanServices *services = VLSheetRegistry::shared().scanServices();
    if (m_scanServices || !services || !m_document)
        return;
    m_scanServices = services;
    VLNotificationCenter &center = VLNotificationCenter::defaultCenter();
    // Queued work may run after the controller is gone. The guarded pointer is therefore tested
    // inside the work, on the main thread, and not when the notification arrives.
    const QPointer<VLMultipleItemAddController> self(this);
    center.addObserver(QString::fromLatin1(VLBluetoothScanCompleteNotification), this,
        [self](const VLNotification &notification) {
            const QString code = notification.userInfo.value(QStringLiteral("code")).toString();
            const QString validation = notification.userInfo.value(QStringLiteral("validationCode")).toString();
            onMainThread([self, code, validation] {
                if (self)
                    self->handleBluetoothCode(code, validation);
            });
        });
    center.addObserver(
        QString::fromLatin1(VLTouchScanCompleteNotification), this,
        [self, library = m_document](const VLNotification &notification) {
            // Each library's phone service posts its own codes: only this sheet's library's are taken.
            if (!library || notification.object.value<QObject *>() != library.data())
                return;
            const QString code = notification.userInfo.value(QStringLiteral("code")).toString();
            onMainThread([self, code] {
                if (self)
                    self->handleTouchCode(code);
            });
        });
    // The observers are in place before the services begin, so a code posted right at the start is
    // not missed.
    services->beginScannerUse();
    services->beginPhoneReception(*m_document);
}

void VLMultipleItemAddController::stopListening()
{
    VLScanServices *services = m_scanServices;
    if (!services)
        return;
    // Clearing the mark first makes codes still queued for the main thread fall through in the
    // handlers, and lets a later startListening() begin afresh.
    m_scanServices = nullptr;
    VLNotificationCenter &center = VLNotificationCenter::defaultCenter();
    center.removeObserver(this, QString::fromLatin1(VLBluetoothScanCompleteNotification));
    center.removeObserver(this, QString::fromLatin1(VLTouchScanCompleteNotification));
    // Only this sheet's use ends: the scan window may still hold the connection and the service.
    services->endScannerUse();
    if (m_document)
        services->endPhoneReception(*m_document);
}

void VLMultipleItemAddController::handleBluetoothCode(const QString &code, const QString &validationCode)
{
    // A closed sheet has ended its use; a code still on its way is no longer the sheet's.
    if (!m_scanServices || isFetching() || m_reading)
        return;
    m_codeField->setText(code);
    addCodeFromField(CodeSource::Device);
    // Reached for a refused code too, since addCodeFromField() reports nothing back. A code that
    // came during a fetch or a series reading is not acknowledged, because the method has returned
    // by then.
    m_scanServices->acknowledgeScannedCode(validationCode);
}

// Follows the same conditions and path as handleBluetoothCode(), but has no validation code to
// send back.
void VLMultipleItemAddController::handleTouchCode(const QString &code)
{
    if (!m_scanServices || isFetching() || m_reading)
        return;
    m_codeField->setText(code);
    addCodeFromField(CodeSource::Device);
}

// --- Drops --------------------------------------------------------------------------------------------

QUrl VLMultipleItemAddController::droppedUrl(const QMimeData &data)
{
    // A URL list wins over text, and only its first URL counts: of three dropped files, the first
    // is used. Text is tried as a URL, and data with neither gives an empty QUrl, which is not a
    // local file.
    if (data.hasUrls() && !data.urls().isEmpty())
        return data.urls().constFirst();
    if (data.hasText())
        return QUrl(data.text().trimmed());
    return {};
}

Qt::DropAction VLMultipleItemAddController::validateDrop(
    VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation)
{
    Q_UNUSED(tableView);
    if (isFetching() || m_reading || VLPrivateDrag::source() || !m_document)
        return Qt::IgnoreAction;
    const QUrl url = droppedUrl(data);
    // A local file must be a code list; any other URL, an empty one included, is for the document
    // to judge.
    const bool takes = url.isLocalFile() ? VLCodeListFile::isCodeListFile(url.toLocalFile())
                                         : m_document->shouldAcceptDraggedInURL(url);
    if (!takes)
        return Qt::IgnoreAction;
    // The drop is for the whole table, not a place in it.
    row = -1;
    operation = VLTableDropOperation::On;
    return Qt::CopyAction;
}

bool VLMultipleItemAddController::acceptDrop(
    VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation)
{
    Q_UNUSED(tableView);
    Q_UNUSED(row);
    Q_UNUSED(operation);
    // Tested again although validateDrop() did so, since a fetch or a series reading may have
    // begun between the last validation and the drop.
    if (isFetching() || m_reading || VLPrivateDrag::source())
        return false;
    const QUrl url = droppedUrl(data);
    if (!url.isLocalFile())
        return actOnDraggedInURL(url);
    std::optional<VLCodeListFile::Lines> lines = VLCodeListFile::readLines(url.toLocalFile());
    if (!lines)
        return false;
    // A file that could be read counts as accepted, even if none of its lines gives a code.
    takeFileCodes(*lines);
    return true;
}

void VLMultipleItemAddController::takeFileCodes(VLCodeListFile::Lines &lines)
{
    // Each line as it stands: a file holds codes, not a reader's output.
    m_model->addCodes(lines.expectedCount(), [this, &lines](QVariantMap &codeDictionary) {
        QStringView line;
        // False says that the lines have run out. A blank line returns true with an empty
        // dictionary instead, so it is not mistaken for the end of the file.
        if (!lines.next(line))
            return false;
        codeDictionary = rawCodeDictionary(line.toString());
        return true;
    });
}

void VLMultipleItemAddController::addRawCodes(const QStringList &codes)
{
    m_model->addCodes(codes.size(), [this, &codes](qsizetype index) { return rawCodeDictionary(codes.at(index)); });
}

QVariantMap VLMultipleItemAddController::rawCodeDictionary(const QString &code) const
{
    // This call returns its dictionary directly, which the bulk adds need for each code in turn;
    // the one in addCodeFromField() hands it to a callback that may run later. Blank codes are not
    // passed to the document.
    return VLCategory::containsNonWhitespace(code) ? m_document->codeDictionaryForRawCode(code) : QVariantMap();
}

bool VLMultipleItemAddController::actOnDraggedInURL(const QUrl &url)
{
    if (!m_document || !m_document->shouldAcceptDraggedInURL(url))
        return false;
    // A shop link's ISBN may come only once its page is read; it is added as typed then.
    m_document->codeDictionaryFromDraggedInURL(
        url, this, [this](const QVariantMap &codeDictionary) { takeDraggedInCodeDictionary(codeDictionary); });
    // True means that the URL was taken on, not that it held a code. The answer may still be on
    // its way to takeDraggedInCodeDictionary(), which beeps if there is none.
    return true;
}

void VLMultipleItemAddController::takeDraggedInCodeDictionary(QVariantMap codeDictionary)
{
    // Only a shop page that told no code leaves nothing to add.
    if (codeDictionary.isEmpty()) {
        VLNamedSounds::beep();
        return;
    }
    const QString prefixKey = QStringLiteral("prefix");
    if (codeDictionary.contains(prefixKey) && codeDictionary.size() > 1) {
        // The map is sorted by key, so the prefix must be taken out before the first entry is
        // read. With "prefix" as "0" and "upc" as "12345", what remains first is the "upc" pair,
        // and the field gets "012345".
        const QString prefix = codeDictionary.take(prefixKey).toString();
        const QString key = codeDictionary.firstKey();
        const QString code = codeDictionary.first().toString();
        if (key.contains(QLatin1String("series"))) {
            // Started from the event loop, so that a drop still being handled can return first.
            // Passing this controller as the context cancels the call if the controller is deleted
            // before then. The prefix is not used for a series.
            QTimer::singleShot(0, this, [this, code, key] { handleCollectiveCode(code, key); });
            return;
        }
        m_codeField->setText(prefix + code);
    } else {
        m_codeField->setText(codeDictionary.first().toString());
    }
    addCodeFromField(CodeSource::Person);
}

void VLMultipleItemAddController::handleDraggedInCode(const QString &type, const QString &code)
{
    if (VLComicSeriesReader::isSeriesType(type)) {
        handleCollectiveCode(code, type);
        return;
    }
    // The type is not passed on: from here the document works out the code's type from the text
    // alone, as for a typed code.
    m_codeField->setText(code);
    addCodeFromField(CodeSource::Person);
}

// --- Comic series -------------------------------------------------------------------------------------

void VLMultipleItemAddController::handleCollectiveCode(const QString &code, const QString &type)
{
    if (!VLCategory::containsNonWhitespace(code) || !VLComicSeriesReader::isSeriesType(type) || isFetching())
        return;
    // read() tells whether a reading began. If it did not, m_reading is false and the table stays
    // open to changes.
    m_reading = m_reader->read(code, type);
    updateEditing();
}

void VLMultipleItemAddController::takeSeriesCodes(const QStringList &codes)
{
    // dropReading() clears m_reading, so a finish that still arrives after it adds no rows.
    if (!m_reading || !m_document)
        return;
    m_reading = false;
    addRawCodes(codes);
    updateEditing();
}

// Leaves the controls as they are; updateEditing() is what shows the new state.
void VLMultipleItemAddController::dropReading()
{
    m_reader->cancel();
    m_reading = false;
}

// --- Adding -------------------------------------------------------------------------------------------

bool VLMultipleItemAddController::isFetching() const
{
    return m_session->isFetching();
}

void VLMultipleItemAddController::save()
{
    // Adding later needs no lookup and has no test for an empty table: with no rows it still
    // closes the sheet, whereas adding now does nothing then.
    if (m_addNowLaterButton->currentIndex() == AddLater) {
        addLater();
        return;
    }
    const int rowCount = m_model->rowCount();
    if (isFetching() || rowCount == 0)
        return;
    QList<QVariantMap> codeDictionaries;
    codeDictionaries.reserve(rowCount);
    for (int row = 0; row < rowCount; ++row)
        codeDictionaries.append(m_model->codesAt(row));
    // A fetch takes the sheet over: a series page still being read would add rows under it.
    dropReading();
    // If the session does not start, the sheet stays open with its rows. The controls are still
    // refreshed, because dropReading() may just have ended a reading.
    if (!m_session->start(codeDictionaries)) {
        updateEditing();
        return;
    }
    // Shows each row's opening status; later changes come through the session's signals.
    for (const QString &key : m_session->rowKeys())
        showRowStatus(key);
    updateEditing();
}

void VLMultipleItemAddController::showRowStatus(const QString &rowKey)
{
    // The key is the only link between a session row and a table row, so both sides must use the
    // same one. A key the session has no row for is passed over.
    if (const VLFetchSession::Row *row = m_session->row(rowKey))
        m_model->setStatus(rowKey, row->status);
}

void VLMultipleItemAddController::applyFetchedRows()
{
    if (!m_document)
        return;
    QList<VLItem *> items;
    // The items follow the order of the model's keys, not the order in which lookups ended. A row
    // without attributes gives no item, and the sheet closes all the same.
    for (const QString &key : m_model->rowKeys()) {
        const QVariantMap attributes = m_session->attributesForRow(key);
        if (attributes.isEmpty())
            continue;
        if (VLItem *item = m_document->newItemFromFetchedRow(attributes))
            items.append(item);
    }
    finishAdding(items);
}

void VLMultipleItemAddController::addLater()
{
    if (!m_document)
        return;
    dropReading();
    const int rowCount = m_model->rowCount();
    QList<VLItem *> items;
    items.reserve(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        // The row's codes are the only attributes handed over here, as nothing is looked up. A row
        // for which the document makes no item is left out.
        if (VLItem *item = m_document->itemFromAttributeDictionary(m_model->codesAt(row)))
            items.append(item);
    }
    finishAdding(items);
}

void VLMultipleItemAddController::finishAdding(const QList<VLItem *> &items)
{
    // One entry for all, so the library's lists, caches and change count are touched once.
    if (m_document)
        m_document->enterNewItems(items);
    updateEditing();
    // done() emits finished(), so sheetClosed() runs from here and ends the listening.
    m_window->done(QDialog::Accepted);
}

void VLMultipleItemAddController::cancel()
{
    // Cancelling works in two steps: while a fetch or a series reading runs, it stops only that
    // and keeps the sheet with its rows. With nothing running, it closes the sheet.
    if (isFetching() || m_reading) {
        m_session->cancel();
        dropReading();
        updateEditing();
        return;
    }
    m_window->done(QDialog::Rejected);
}

void VLMultipleItemAddController::sheetClosed()
{
    // However the sheet ends (its buttons, Escape), nothing of it goes on.
    m_session->cancel();
    dropReading();
    updateEditing();
    stopListening();
}

// Brings the controls in line with the session and m_reading, so it must be called after either
// changes. The cancel button is left enabled because it is the way to stop a fetch, and the add
// button because save() itself refuses a second one.
void VLMultipleItemAddController::updateEditing()
{
    const bool fetching = isFetching();
    // A series reading leaves code entry open; a fetch does not.
    for (QWidget *control : std::initializer_list<QWidget *> {m_codeField, m_addToListButton, m_addNowLaterButton})
        control->setEnabled(!fetching);
    if (fetching || m_reading)
        m_searchIndicator->startAnimation();
    else
        m_searchIndicator->stopAnimation();
    m_window->update();
}
