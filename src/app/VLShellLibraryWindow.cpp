#include "app/VLShellLibraryWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "app/VLMainMenu.h"
#include "app/VLPreferencesController.h"
#include "document/VLDocument.h"
#include "model/VLList.h"
#include "platform/VLLocalizedString.h"

namespace {

enum Tag {
    preferencesTag = 1003,
    quitTag = 1009,
    fileMenuTag = 2000,
    openTag = 2002,
    openRecentTag = 2003,
    clearRecentTag = 2004,
    closeTag = 2005,
    saveTag = 2006,
    showAllLibrariesTag = 2013,
    minimizeTag = 7001,
};

QString libraryName(const VLDocument &document)
{
    return QFileInfo(document.packagePath()).completeBaseName();
}

} // namespace

VLShellLibraryWindow::VLShellLibraryWindow(
    VLDocument &document, VLDocumentController &documents, AppController &application)
    : m_document(document)
    , m_documents(documents)
    , m_application(application)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(libraryName(document));
    setMenuBar(VLMainMenu::build(this));
    const qsizetype itemCount = document.mainList() ? document.mainList()->count() : 0;
    auto *summary = new QLabel(VLLocalizedString(QStringLiteral("%1 items")).arg(itemCount), this);
    summary->setAlignment(Qt::AlignCenter);
    setCentralWidget(summary);
    resize(960, 640);
    connectActions();
    documents.setWindowForDocument(&document, this);
}

void VLShellLibraryWindow::connectActions()
{
    QMenuBar *bar = menuBar();
    const auto handle = [this, bar](int tag, auto slot) {
        QAction *action = VLMainMenu::actionForTag(bar, tag);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, slot);
    };
    handle(preferencesTag, [] { VLPreferencesController::sharedInstance().showPanel(); });
    handle(quitTag, [this] { m_application.terminate(); });
    handle(openTag, [this] { Q_EMIT openLibraryRequested(); });
    handle(closeTag, [this] { close(); });
    handle(saveTag, [this] { saveDocument(); });
    handle(minimizeTag, [this] { showMinimized(); });
    handle(showAllLibrariesTag, [this] { m_application.showLibraryManagerPanel(); });
    handle(clearRecentTag, [this] { m_documents.clearRecentDocuments(); });
    QAction *recent = VLMainMenu::actionForTag(bar, openRecentTag);
    recent->setEnabled(true);
    QMenu *recentMenu = recent->menu();
    connect(recentMenu, &QMenu::aboutToShow, this, [this, recentMenu] { fillRecentMenu(recentMenu); });

    // The search over the records of all libraries has no tag of its own; it follows "Show All
    // Libraries".
    QMenu *fileMenu = VLMainMenu::actionForTag(bar, fileMenuTag)->menu();
    auto *searchAll = new QAction(VLLocalizedString(QStringLiteral("Search All Libraries…")), fileMenu);
    const QList<QAction *> fileActions = fileMenu->actions();
    fileMenu->insertAction(
        fileActions.value(fileActions.indexOf(VLMainMenu::actionForTag(bar, showAllLibrariesTag)) + 1), searchAll);
    connect(searchAll, &QAction::triggered, this, &VLShellLibraryWindow::searchAllLibrariesRequested);
}

bool VLShellLibraryWindow::isOnlyLibraryWindow() const
{
    for (VLDocument *document : m_documents.documents()) {
        QWidget *window = m_documents.windowForDocument(document);
        if (window && window != this)
            return false;
    }
    return true;
}

void VLShellLibraryWindow::fillRecentMenu(QMenu *menu)
{
    // Everything before the separator is the list of the moment.
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isSeparator())
            break;
        menu->removeAction(action);
        action->deleteLater();
    }
    QAction *separator = menu->actions().value(0);
    for (const QString &path : m_documents.recentDocumentPaths()) {
        auto *action = new QAction(QFileInfo(path).completeBaseName(), menu);
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, [this, path] {
            QString error;
            VLDocument *document = m_documents.openDocument(path, &error);
            if (document && !m_documents.windowForDocument(document))
                Q_EMIT m_documents.documentNeedsWindow(document);
        });
        menu->insertAction(separator, action);
    }
}

bool VLShellLibraryWindow::saveDocument()
{
    QString error;
    if (m_document.saveDocument(&error))
        return true;
    auto *alert = new QMessageBox(QMessageBox::Warning,
        VLLocalizedString(QStringLiteral("The library could not be saved.")), error, QMessageBox::Ok, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    return false;
}

void VLShellLibraryWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeAnswered || !m_document.isDocumentEdited()) {
        event->accept();
        // Closing the last library window ends the program as quitting does, so the library
        // comes back at the next launch.
        if (!m_application.isTerminating() && isOnlyLibraryWindow())
            m_documents.archiveOpenDocuments();
        m_documents.setWindowForDocument(&m_document, nullptr);
        m_documents.closeDocument(&m_document);
        return;
    }
    event->ignore();
    auto *question = new QMessageBox(QMessageBox::Warning,
        VLLocalizedString(QStringLiteral("Do you want to save the changes made to “%1”?")).arg(libraryName(m_document)),
        VLLocalizedString(QStringLiteral("Your changes will be lost if you don’t save them.")),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::finished, this, &VLShellLibraryWindow::answerUnsavedChanges);
    question->open();
}

void VLShellLibraryWindow::answerUnsavedChanges(int button)
{
    if (button == QMessageBox::Cancel)
        return;
    if (button == QMessageBox::Save && !saveDocument())
        return;
    m_closeAnswered = true;
    close();
}
