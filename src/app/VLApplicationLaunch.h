#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/AppController.h"
#include "app/VLDocumentController.h"

class QMessageBox;
class QWidget;
class VLDocument;
class VLFileOpener;
class VLSharingService;
class VLShellLibraryWindow;
class VLSearchAllLibrariesWindow;
class VLUserDefaults;

// What the program does between making its application object and running the event loop: the
// document controller and the application's delegate over the settings, a window for every
// library that opens (made by the factory), the start-up, the libraries and records named on the
// command line or handed over by a later start, the search over all libraries, and the empty window
// when no library window is shown. main() and the tests start the program through it.
class VLApplicationLaunch : public QObject
{
    Q_OBJECT

public:
    // Makes the window of an open library; the window registers itself with the controller.
    using WindowFactory = std::function<VLShellLibraryWindow *(
        VLDocument &document, VLDocumentController &documents, AppController &application)>;

    // The preferences drive the sharing service when one is given; it must outlive the launch.
    VLApplicationLaunch(VLUserDefaults &defaults, WindowFactory windowFactory, VLSharingService *sharing = nullptr);
    ~VLApplicationLaunch() override;

    // The first-run values and value transformers, the start-up of the delegate, then the
    // libraries and records in order (a failure to open one is told in an alert).
    void start(const QStringList &paths);
    // Libraries and records from outside, as absolute paths; a record selects its item in its
    // library's window.
    void openPaths(const QStringList &paths);
    // Brings the window the person worked in last to the front.
    void raiseWindow();

    VLDocumentController &documents() { return *m_documents; }
    AppController &controller() { return *m_controller; }
    // The window shown while no library window is; nothing otherwise.
    QWidget *emptyWindow() const { return m_emptyWindow; }

private:
    void makeWindow(VLDocument *document);
    void selectItem(VLDocument *document, const QString &oid);
    void showSearchWindow();
    // Tells of paths that could not be opened, in the alert already showing for earlier ones when
    // there is one, so that any number of refused paths makes one alert.
    void refusePaths(const QStringList &paths, const QStringList &reasons);

    VLUserDefaults &m_defaults;
    WindowFactory m_windowFactory;
    std::unique_ptr<VLDocumentController> m_documents;
    std::unique_ptr<AppController> m_controller;
    std::unique_ptr<VLFileOpener> m_opener;
    std::unique_ptr<VLSearchAllLibrariesWindow> m_searchWindow;
    QPointer<QWidget> m_emptyWindow;
    QPointer<QMessageBox> m_refusalAlert;
    // "“path”: reason", one a refused path, of the alert showing.
    QStringList m_refusals;
};
