#pragma once

#include <QMainWindow>

class AppController;
class QListWidget;
class VLDocument;
class VLDocumentController;

// The window of one open library as the application shell shows it: the menu bar with the
// application's and the library's file actions, the library's kind and item count, and the
// titles of its items. Closing it with unsaved changes asks first (Save, Don't Save, Cancel) in a
// window-modal alert. The library window builds on it for the menu bar and the closing, with
// content of its own.
class VLShellLibraryWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum class Content { ItemList, None };

    VLShellLibraryWindow(VLDocument &document, VLDocumentController &documents, AppController &application,
        Content content = Content::ItemList);

    VLDocument &document() const { return m_document; }
    // Selects the row of the item; nothing when the library has no such item.
    virtual void selectItemWithOid(const QString &oid);
    QListWidget *itemList() const { return m_items; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showItemList();
    void connectActions();
    bool isOnlyLibraryWindow() const;
    // Saves, or warns in a window-modal alert and answers false.
    bool saveDocument();
    void answerUnsavedChanges(int button);

    VLDocument &m_document;
    VLDocumentController &m_documents;
    AppController &m_application;
    QListWidget *m_items = nullptr;
    bool m_closeAnswered = false;
};
