#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QMenu;
class QMenuBar;
class VLDocument;
class VLDocumentController;
class VLLibraryManagerController;
class VLUserDefaults;

// The application's delegate: the order of things from start-up to quit, and what the rest of the
// program asks of the application as a whole.
class AppController : public QObject
{
    Q_OBJECT

public:
    // After a launch, the first run counts as handled this long later in any case.
    static constexpr int defaultFirstRunDelayMilliseconds = 30000;

    // The sites (of the site-hosts configuration) that Help's two addresses open.
    static const QString helpSite;
    static const QString homePageSite;

    // The name of the application's own folders ("Vellumo").
    static QString appPathName();

    // Once per launch, before anything else uses the defaults: the first-run values while the
    // first run has not been handled, then the named value transformers.
    static void initialize(VLUserDefaults &defaults);

    AppController(VLUserDefaults &defaults, VLDocumentController &documents, QObject *parent = nullptr);
    ~AppController() override;

    // Start-up: legacy keys removed, the first run marked handled a while later, a clean image
    // staging folder, search records of lost libraries removed; then on the first run the new-library chooser is asked
    // for, and on any later run the libraries open at the last quit are reopened.
    void applicationDidFinishLaunching();
    // Stores the libraries open now for the next launch, closes their windows (each asks about
    // unsaved changes) and quits the application loop once all have closed, whatever other
    // window is open.
    void terminate();
    // Images in transit do not outlive a run.
    void applicationWillTerminate();
    // While the library windows close at a quit, and from the last one's close to the end of the
    // application loop.
    bool isTerminating() const { return m_terminating; }
    // From a quit request until the program ends or a library window refuses to close, also while
    // windows still ask about their unsaved changes: the libraries stored at the request stay
    // stored as they close.
    bool isQuitRequested() const { return m_quitRequested; }
    // A library window closed; the quit waiting for it ends once no library window is left.
    void libraryWindowClosed();
    // A library window stays open (its question was cancelled): so does the program.
    void libraryWindowStaysOpen();

    // Connects and enables the items of a menu bar that act on the application as a whole: About,
    // Preferences, New Library, Open…, Open Recent with Clear Menu, Show All Libraries with Search
    // All Libraries after it, Quit, Bring All to Front, and Help's addresses (hidden when the site
    // configuration names none); and the Edit menu's Cut, Copy, Paste and Select All for the
    // focused field or table of the bar's window.
    void connectApplicationActions(QMenuBar *menuBar);
    // Raises every shown window of the application, keeping the active one in front.
    static void bringAllToFront();
    // The new-library chooser, starting on books; the library it creates opens.
    void createNewDocument();
    void toggleAboutBox();
    // Asks for a library folder and opens it.
    void openDocument();
    // Opens the library and brings its window to the front; what keeps it from opening is told
    // in an alert. Nothing when it did not open.
    VLDocument *openLibrary(const QString &path);

    void processLegacyPreferences();
    void ensureFirstRun();
    void setFirstRunDelay(int milliseconds) { m_firstRunDelay = milliseconds; }
    // Where the search records are kept; the user's caches folder unless a test moves it.
    void setCachesFolder(const QString &folder) { m_cachesFolder = folder; }
    // Where the library manager looks for libraries; the home folder unless a test moves it.
    void setLibrarySearchRoots(const QStringList &roots) { m_librarySearchRoots = roots; }

    // The "My Libraries" window, made on first use and kept for the run.
    VLLibraryManagerController *libraryManager();
    bool hasLibraryManager() const { return m_libraryManager != nullptr; }
    void showLibraryManagerPanel();

Q_SIGNALS:
    // The first run wants the user to make a library.
    void newLibraryRequested();
    // File ▸ Search All Libraries… was chosen in some window.
    void searchAllLibrariesRequested();

private:
    static void removeImageStagingFolder();
    // Quits the application loop when a quit was requested and no library window is left.
    void finishQuit();
    void fillRecentMenu(QMenu *menu);
    // The open library windows after the Window menu's own items; the active one is checked.
    void fillWindowMenu(QMenu *menu);
    void showError(const QString &title, const QString &description);

    VLUserDefaults &m_defaults;
    VLDocumentController &m_documents;
    bool m_terminating = false;
    bool m_quitRequested = false;
    int m_firstRunDelay = defaultFirstRunDelayMilliseconds;
    QString m_cachesFolder;
    QStringList m_librarySearchRoots;
    std::unique_ptr<VLLibraryManagerController> m_libraryManager;
    bool m_chooserConnected = false;
};
