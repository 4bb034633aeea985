#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "document/VLDocument.h"
#include "scan/VLScanCodeList.h"
#include "scan/fullscreen/VLFullScreenWindowControllerDelegate.h"
#include "widgets/VLFetchGridViewDelegate.h"
#include "window/VLScanServices.h"

class QLabel;
class QPushButton;
class QPropertyAnimation;
class QTableView;
class VLBluetoothController;
class VLDocumentController;
class VLFetchSession;
class VLFullScreenWindowController;
class VLItem;
class VLPopUpButton;
class VLScanBluetoothViewController;
class VLScanCodeViewController;
class VLScanVideoViewController;
class VLTitleSpeaker;
struct VLNotification;

// The scan window: the one floating tool window where scanned and typed codes become items of a
// library. Every source hands its raw codes to addCode(); the window keeps each accepted code as a
// row, and a one-second timer looks the waiting rows up online ("now") or makes items of their
// codes alone ("later") in the library chosen under "Add to". It shows the camera panel, the
// Bluetooth scanner panel or the typed-code panel above its row of choices.
//
// While the Bluetooth panel is shown, the window's watch looks every second whether a scanner is
// chosen; the first time it sees one it starts the glow, takes the scanner's codes and holds the
// connection to it, until the panel is left.
//
// Its full-screen button opens the full-screen scanning mode on the panel's way of scanning; the
// window feeds that mode with every look-up's progress and takes the codes typed there.
//
// addCode() may be called on any thread; everything else belongs to the main thread.
class VLScanWindowController : public QWidget,
                               public VLScanServices,
                               public VLFullScreenWindowControllerDelegate,
                               public VLFetchGridViewDelegate
{
    Q_OBJECT

public:
    enum ScanMode { videoMode = 0, bluetoothMode = 1, codeMode = 2 };
    enum SearchChoice { searchNow = 0, searchLater = 1 };

    // The row of choices: R is the margin at the window's right edge (and the library label's x),
    // G the gap between a label and its pop-up.
    static constexpr int choicesMargin = 14;
    static constexpr int choicesGap = 8;
    // The height of the row of choices under the panel.
    static constexpr int choicesHeight = 45;

    static const QString touchScanCompleteNotification;

    // The program's window, made on first use (on the main thread) and kept for the program's life.
    static VLScanWindowController &sharedInstance();
    // The window follows the open libraries of the controller; tests make windows of their own.
    explicit VLScanWindowController(VLDocumentController *documents = nullptr, QWidget *parent = nullptr);
    ~VLScanWindowController() override;

    void setDocumentController(VLDocumentController *documents);

    // --- Intake -----------------------------------------------------------------------------------
    // Takes a raw code from any source: blank text, a text that is no code of the target library's
    // kind, a code the window already holds, or any code while there is no target, is dropped
    // silently; an accepted code becomes a waiting row and plays "ScanBeep". From another thread
    // the code is handed to the main thread in arrival order, without waiting.
    void addCode(const QString &raw) override;
    bool hasCode(const QVariantMap &codeDictionary) const { return m_codes.hasCode(codeDictionary); }
    const VLScanCodeList &codes() const { return m_codes; }
    QString statusString() const { return m_statusString; }

    // --- Fetch cycles -----------------------------------------------------------------------------
    // Starts the timer (replacing a running one) and follows the libraries opening and closing.
    void prepareForFetching();
    // One tick: starts a cycle when rows of the target's kind wait and none runs.
    void startFetching();
    // Stops the cycle and empties the rows.
    void cancelFetches();
    // cancelFetches(), and the timer and the following of libraries stop.
    void stopFetchActivity();
    bool isFetching() const { return m_fetching; }
    bool shouldFetch() const { return m_shouldFetch; }
    bool moreCodesToFetch() const;
    SearchChoice searchChoice() const;

    // --- Target library ---------------------------------------------------------------------------
    VLDocument *targetDocument() const { return m_target; }
    void populateDocumentPopupButton();
    void chooseSelectedDocument();
    void handleDocumentChange(VLDocument *document);

    // --- Panels and the window --------------------------------------------------------------------
    void toggleVideoPanel() override;
    void toggleBluetoothPanel() override;
    void toggleCodePanel() override;
    bool isBluetoothScanningAllowed() const override;
    void selectBluetoothDevice() override;
    void beginScannerUse() override;
    void endScannerUse() override;
    void acknowledgeScannedCode(const QString &validationCode) override;
    void beginPhoneReception(VLDocument &document) override;
    void endPhoneReception(VLDocument &document) override;
    ScanMode scanMode() const { return m_scanMode; }
    // Whether the window is open (shown, or fading in); false as soon as its close has begun.
    bool isOpen() const { return m_open; }
    QWidget *activeSubview() const { return m_activeSubview; }
    VLScanVideoViewController *scanVideoViewController() const { return m_scanVideoViewController; }
    VLScanCodeViewController *scanCodeViewController() const { return m_scanCodeViewController; }
    VLScanBluetoothViewController *scanBluetoothViewController() const { return m_scanBluetoothViewController; }
    VLPopUpButton *documentPopUpButton() const { return m_documentPopUpButton; }
    VLPopUpButton *addNowLaterPopUpButton() const { return m_addNowLaterPopUpButton; }
    QLabel *documentLabel() const { return m_documentLabel; }
    QLabel *addNowLaterLabel() const { return m_addNowLaterLabel; }
    QTableView *codeTableView() const { return m_codeTableView; }

    // --- The full-screen mode ---------------------------------------------------------------------
    VLFullScreenWindowController *fullScreenWindowController() const { return m_fullScreenWindowController; }
    QPushButton *fullScreenButton() const { return m_fullScreenButton; }
    // The full-screen button: the mode opens on the pane of the scan mode, with the target library's
    // attributes and sites in its grid.
    void startFullScreen();
    // Whether the full-screen button is on: with the camera and the typed-code panels, and with the
    // Bluetooth panel while it shows a scanner.
    bool isFullScreenEnabled() const { return m_isFullScreenEnabled; }
    void updateFullScreenEnabled();
    void endingFullScreen() override;
    void handleFullScreenCode(const QString &code) override;
    // The target library's names for the attributes of the full-screen grid.
    std::optional<QString> displayAttributeKeyForKey(const QString &key) override;

    // --- The Bluetooth scanner ----------------------------------------------------------------------
    // The connection the window and its callers use: the program's unless a test gives its own,
    // before the Bluetooth panel is first shown.
    VLBluetoothController &bluetoothController() const;
    void setBluetoothController(VLBluetoothController *controller);
    // One tick of the watch.
    void updateBluetoothSubview();
    // The watch has seen a scanner and started the glow and the connection.
    bool shouldAnimateBluetooth() const { return m_shouldAnimateBluetooth; }
    // Leaving the Bluetooth panel: the rows and the fetching stop, the connection ends, the watch
    // stops.
    void stopBluetooth();

    // The pause between fetch ticks, and the length of a fade in or out; tests shorten them.
    static void setFetchInterval(std::chrono::milliseconds interval);
    static std::chrono::milliseconds fetchInterval();
    static void setFadeDuration(std::chrono::milliseconds duration);
    static std::chrono::milliseconds fadeDuration();
    // The pause between two ticks of the Bluetooth watch.
    static void setBluetoothWatchInterval(std::chrono::milliseconds interval);
    static std::chrono::milliseconds bluetoothWatchInterval();

    // Where the window's frame goes when it first opens beside the frame of the library window it
    // was opened from: at its right when the available area has room there, else at its left, else
    // at the area's right edge; its top level with the library's, moved as far as needed to keep
    // the frame on the area, its top edge (the title bar) first.
    static QRect frameBeside(const QRect &libraryFrame, const QSize &frameSize, const QRect &available);

Q_SIGNALS:
    void statusStringChanged(const QString &status);
    // The window finished its close and is hidden.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using PanelMaker = std::function<QWidget *()>;

    void takeCode(const QString &raw);
    void takeCodeDictionary(const QVariantMap &codeDictionary);
    void updateStatusString(const QString &status);
    // Whether a row's code is of a type the target library keeps; the types are asked for once.
    std::function<bool(const VLScanCodeList::Row &)> ofTargetKind() const;
    QStringList rowsToFetch() const;

    void startLaterCycle(const QStringList &keys);
    void startNowCycle(const QStringList &keys);
    void rowStatusChanged(const QString &key);
    void rowCompleted(const QString &key);
    // Shows the row's new status in the table and in the status line, at the end of the pass.
    void reportRow(const QString &key, const VLScanCodeList::Row &row);
    void showReportedRow();
    void cycleFinished();
    // The full-screen grid starts over with the target's attributes and these sites.
    void feedFullScreen(const QStringList &siteNames);
    // Ends the running look-up; nothing it still had on its way reaches a row.
    void dropSession();
    // A row is made an item as soon as its look-up completes, so the row just completed is the
    // only one waiting to become one.
    void makeFetchedItem(VLScanCodeList::Row &row);
    // A new item of the target library made from a row's attributes: those fetched for it, or the
    // codes of a row that is not looked up.
    VLItem *itemFromAttributes(const QVariantMap &attributes) const;
    void enterItems(const QList<VLItem *> &items);
    // Items made from look-ups that completed in one pass of the event loop enter the target
    // together, with one refresh of its window, at the end of the pass; also before the target
    // changes, the cycle ends or the window goes, so that no made item is left out of its library.
    void enterMadeItems();

    QList<VLDocument *> openLibraries(const VLDocument *except = nullptr) const;
    void fillDocumentPopup(const QList<VLDocument *> &libraries, bool withKindNames);
    void selectTarget();
    void documentOpening(const VLNotification &notification);
    void documentClosing(const VLNotification &notification);
    void clickDocumentButton(int index);
    void observeTouchCodes();
    // The library whose phone service the window keeps on: its target while it is open.
    void listenToPhone(VLDocument *library);

    void startBluetoothAnimation();
    void animationDidEnd();
    void handleBluetoothCode(const VLNotification &notification);
    void clickSelectBluetoothScannerButton();
    void endBluetoothConnection();

    void togglePanel(ScanMode mode, const PanelMaker &maker);
    void updateWindowFrameFromMainSubview(QWidget *view);
    void layOutChoices();
    void layOutContent();
    void beginFadingInWindow();
    void beginClosing();
    // Before the window shows: beside the library window in front at its first opening, where it
    // was left at later ones; on the screen either way.
    void placeOnScreen();

    QPointer<VLDocumentController> m_documents;
    QPointer<VLDocument> m_target;
    QPointer<VLDocument> m_phoneLibrary;
    // From the opening of the window to its close, its target listens for the phone.
    bool m_phoneOn = false;
    QStringList m_docs;

    VLScanCodeList m_codes;
    QString m_statusString;
    std::unique_ptr<VLTitleSpeaker> m_speaker;

    QTimer m_fetchTimer;
    bool m_shouldFetch = false;
    bool m_fetching = false;
    bool m_followingLibraries = false;
    VLFetchSession *m_session = nullptr;
    // The row the status line is to name at the end of the pass, and whether that is queued.
    QString m_reportedKey;
    bool m_reportQueued = false;
    // Made from rows of the target, not yet entered into it.
    QList<VLItem *> m_madeItems;

    ScanMode m_scanMode = videoMode;
    bool m_open = false;
    bool m_placed = false;
    QPointer<QWidget> m_activeSubview;
    VLScanVideoViewController *m_scanVideoViewController = nullptr;
    VLScanCodeViewController *m_scanCodeViewController = nullptr;
    VLScanBluetoothViewController *m_scanBluetoothViewController = nullptr;

    VLBluetoothController *m_bluetooth = nullptr;
    QTimer m_bluetoothTimer;
    bool m_shouldAnimateBluetooth = false;
    // The watch holds one use of the connection and observes its codes, from its start sequence to
    // the leaving of the panel.
    bool m_usingScanner = false;
    // Sheets using the scanner now: their codes are theirs alone.
    int m_sheetScannerUsers = 0;
    QPropertyAnimation *m_fade;

    VLFullScreenWindowController *m_fullScreenWindowController;
    bool m_isFullScreenEnabled = false;

    QTableView *m_codeTableView;
    QLabel *m_statusField;
    QPushButton *m_fullScreenButton;
    QLabel *m_documentLabel;
    VLPopUpButton *m_documentPopUpButton;
    QLabel *m_addNowLaterLabel;
    VLPopUpButton *m_addNowLaterPopUpButton;
};
