/*
 * Shows one document in a window and ties the window's life to the document's. The constructor
 * builds the menu bar, connects its actions and registers the window with the document controller;
 * closeEvent undoes the registration and closes the document. Closing with unsaved changes takes
 * two passes: the first is refused and opens a question, and answerUnsavedChanges then calls
 * close() again with m_closeAnswered set. The alerts are opened without waiting, so their answers
 * arrive later through signals.
 */
#include "app/VLShellLibraryWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>

#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "app/VLMainMenu.h"
#include "document/VLDocument.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLLocalizedString.h"
#include "widgets/AlertCategory.h"

namespace {

QString libraryName(const VLDocument &document)
{
    // Only the last suffix is dropped: a package "Books.old.ext" gives "Books.old".
    return QFileInfo(document.packagePath()).completeBaseName();
}

} // namespace

VLShellLibraryWindow::VLShellLibraryWindow(
    VLDocument &document, VLDocumentController &documents, AppController &application, Content content)
    : m_document(document)
    , m_documents(documents)
    , m_application(application)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt shows the mark in place of "[*]" while the library has unsaved changes.
    setWindowTitle(libraryName(document) + QStringLiteral("[*]"));
    // The signal reports only later changes, so the state at opening is set by hand.
    setWindowModified(document.isDocumentEdited());
    connect(&document, &VLDocument::editedChanged, this, &QWidget::setWindowModified);
    setMenuBar(VLMainMenu::build(this));
    if (content == Content::ItemList)
        showItemList();
    resize(960, 640);
    // Must follow setMenuBar, since the actions are looked up in the menu bar.
    connectActions();
    documents.setWindowForDocument(&document, this);
}

void VLShellLibraryWindow::connectActions()
{
    QMenuBar *bar = menuBar();
    m_application.connectApplicationActions(bar);
    const auto handle = [this, bar](VLMenuTag tag, auto slot) {
        // The result is used unchecked, so the menu must hold an action for each tag passed here.
        QAction *action = VLMainMenu::actionForTag(bar, tag);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, slot);
    };
    handle(VLMenuTag::Close, [this] { close(); });
    handle(VLMenuTag::Save, [this] { saveDocument(); });
    handle(VLMenuTag::Minimize, [this] { showMinimized(); });
}

void VLShellLibraryWindow::showItemList()
{
    // A library without a main list shows as an empty one, with a count of 0.
    const QStringList oids = m_document.mainList() ? m_document.mainList()->itemOids() : QStringList();
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(
        VLLocalizedString(QStringLiteral("%1 · %2 items")).arg(m_document.mediaTypeDisplayName()).arg(oids.size()),
        content));
    m_items = new QListWidget(content);
    for (const QString &oid : oids) {
        const VLItem *item = m_document.itemForOid(oid);
        // An oid without an item still gets a row, with an empty title, so the rows match the
        // count above. The list widget given as parent takes the row in and owns it.
        auto *row = new QListWidgetItem(item ? item->title() : QString(), m_items);
        row->setData(Qt::UserRole, oid);
    }
    layout->addWidget(m_items, 1);
    setCentralWidget(content);
}

void VLShellLibraryWindow::selectItemWithOid(const QString &oid)
{
    // There is no list when the window was made with Content::None.
    if (!m_items)
        return;
    for (int row = 0; row < m_items->count(); ++row) {
        if (m_items->item(row)->data(Qt::UserRole).toString() == oid) {
            m_items->setCurrentRow(row);
            return;
        }
    }
}

bool VLShellLibraryWindow::isOnlyLibraryWindow() const
{
    // Documents without a window do not count: with three open, one shown here and two without
    // windows, the answer is true.
    for (VLDocument *document : m_documents.documents()) {
        QWidget *window = m_documents.windowForDocument(document);
        if (window && window != this)
            return false;
    }
    return true;
}

bool VLShellLibraryWindow::saveDocument()
{
    QString error;
    if (m_document.saveDocument(&error))
        return true;
    QMessageBox *alert = VLCategory::warningAlertWithTitle(
        VLLocalizedString(QStringLiteral("The library could not be saved.")), error, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, so the caller gets false while the alert is still showing; the alert
    // deletes itself when closed.
    alert->open();
    return false;
}

void VLShellLibraryWindow::closeEvent(QCloseEvent *event)
{
    // After Discard the document still counts as edited, so without m_closeAnswered the second
    // pass would ask again.
    if (m_closeAnswered || !m_document.isDocumentEdited()) {
        event->accept();
        // Closing the last library window ends the program as quitting does, so the library
        // comes back at the next launch. A quit stored every open library before the first closed.
        if (!m_application.isQuitRequested() && isOnlyLibraryWindow())
            m_documents.archiveOpenDocuments();
        // The open documents are archived before this one is closed, while it is still among them.
        // The window is unregistered first, as WA_DeleteOnClose will delete it, and m_document is
        // not used after closeDocument.
        m_documents.setWindowForDocument(&m_document, nullptr);
        m_documents.closeDocument(&m_document);
        m_application.libraryWindowClosed();
        return;
    }
    // The close is refused for now; the window stays until the question is answered.
    event->ignore();
    // The question is the alert's own text: a window manager cuts a long window title short.
    auto *question = new QMessageBox(QMessageBox::Warning, QString(),
        VLLocalizedString(QStringLiteral("Do you want to save the changes made to “%1”?")).arg(libraryName(m_document)),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question->setInformativeText(
        VLLocalizedString(QStringLiteral("Your changes will be lost if you don’t save them.")));
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::finished, this, &VLShellLibraryWindow::answerUnsavedChanges);
    question->open();
}

void VLShellLibraryWindow::answerUnsavedChanges(int button)
{
    // Save closes the window only if saving succeeded; Discard goes straight on. On Cancel or a
    // failed save the application is told that the window stays, and a later close asks again.
    if (button == QMessageBox::Cancel || (button == QMessageBox::Save && !saveDocument())) {
        m_application.libraryWindowStaysOpen();
        return;
    }
    m_closeAnswered = true;
    close();
}
