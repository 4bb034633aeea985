#pragma once

#include <QMainWindow>

class AppController;
class VLDocumentController;

// The window shown when a launch opens no library: the menu bar, so that a library can be made or
// opened. Closing it ends the program as quitting does, with no library open.
class VLShellEmptyWindow : public QMainWindow
{
    Q_OBJECT

public:
    VLShellEmptyWindow(VLDocumentController &documents, AppController &application);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    VLDocumentController &m_documents;
    AppController &m_application;
};
