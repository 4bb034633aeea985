#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/AppController.h"
#include "app/VLDocumentController.h"

class QWidget;
class VLDocument;
class VLUserDefaults;

// What the program does between making its application object and running the event loop: the
// document controller and the application's delegate over the settings, a window for every
// library that opens (made by the factory), the start-up, the libraries named on the command line,
// and the empty window when no library window is shown. main() and the tests start the program
// through it.
class VLApplicationLaunch : public QObject
{
    Q_OBJECT

public:
    // Makes the window of an open library; the window registers itself with the controller.
    using WindowFactory
        = std::function<QWidget *(VLDocument &document, VLDocumentController &documents, AppController &application)>;

    VLApplicationLaunch(VLUserDefaults &defaults, WindowFactory windowFactory);
    ~VLApplicationLaunch() override;

    // The first-run values and value transformers, the start-up of the delegate, then the
    // libraries in order (a failure to open one is told in an alert).
    void start(const QStringList &libraryPaths);

    VLDocumentController &documents() { return *m_documents; }
    AppController &controller() { return *m_controller; }
    // The window shown while no library window is; nothing otherwise.
    QWidget *emptyWindow() const { return m_emptyWindow; }

private:
    void makeWindow(VLDocument *document);

    VLUserDefaults &m_defaults;
    WindowFactory m_windowFactory;
    std::unique_ptr<VLDocumentController> m_documents;
    std::unique_ptr<AppController> m_controller;
    QPointer<QWidget> m_emptyWindow;
};
