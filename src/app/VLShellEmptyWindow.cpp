#include "app/VLShellEmptyWindow.h"

#include <QCloseEvent>
#include <QLabel>

#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "app/VLMainMenu.h"
#include "platform/VLLocalizedString.h"

VLShellEmptyWindow::VLShellEmptyWindow(VLDocumentController &documents, AppController &application)
    : m_documents(documents)
    , m_application(application)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vellumo"));
    setMenuBar(VLMainMenu::build(this));
    application.connectApplicationActions(menuBar());
    auto *hint = new QLabel(VLLocalizedString(QStringLiteral(
                                "No library is open. Make one with File ▸ New Library or open one with File ▸ Open…")),
        this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    setCentralWidget(hint);
    resize(640, 400);
}

void VLShellEmptyWindow::closeEvent(QCloseEvent *event)
{
    // The last window going is a quit: the next launch opens what is open now (nothing, unless a
    // library window is still up).
    if (!m_application.isTerminating())
        m_documents.archiveOpenDocuments();
    event->accept();
}
