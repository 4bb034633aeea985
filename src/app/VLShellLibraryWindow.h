#pragma once

#include <QMainWindow>

class AppController;
class QMenu;
class VLDocument;
class VLDocumentController;

// The window of one open library as the application shell shows it: the menu bar with the
// application's and the library's file actions, and the library's name and item count. Closing it
// with unsaved changes asks first (Save, Don't Save, Cancel) in a window-modal alert.
class VLShellLibraryWindow : public QMainWindow
{
    Q_OBJECT

public:
    VLShellLibraryWindow(VLDocument &document, VLDocumentController &documents, AppController &application);

    VLDocument &document() const { return m_document; }

Q_SIGNALS:
    void openLibraryRequested();
    void searchAllLibrariesRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void connectActions();
    void fillRecentMenu(QMenu *menu);
    bool isOnlyLibraryWindow() const;
    // Saves, or warns in a window-modal alert and answers false.
    bool saveDocument();
    void answerUnsavedChanges(int button);

    VLDocument &m_document;
    VLDocumentController &m_documents;
    AppController &m_application;
    bool m_closeAnswered = false;
};
