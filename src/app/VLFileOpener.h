#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class VLDocument;
class VLDocumentController;

// Takes every path that comes from outside the program: the command line of the first start, the
// paths a later start hands over and files opened from the desktop. A library package is opened
// through the document controller; a search record opens its library and selects its item.
// Paths are input from another process: only absolute paths of an existing package folder or an
// existing regular record file are acted on.
class VLFileOpener : public QObject
{
    Q_OBJECT

public:
    // What the opener has the program do: open a package and show it (an error shown to the user
    // when it fails), answering its document or nothing...
    using LibraryOpener = std::function<VLDocument *(const QString &packagePath)>;
    // ...and have the window of an open library select an item.
    using ItemSelector = std::function<void(VLDocument *document, const QString &oid)>;

    // The folder that holds the record folders, one a library.
    VLFileOpener(VLDocumentController &documents, const QString &recordRoot, LibraryOpener openLibrary,
        ItemSelector selectItem, QObject *parent = nullptr);

    // The paths as absolute ones, relative ones taken from the current folder.
    static QStringList absolutePaths(const QStringList &paths);
    // Whether the name ends with a record extension ("vlbook"...), in lower case as written.
    static bool isRecordPath(const QString &path);

    // Opens each path in order; those that are neither are refused with their reasons, all at once.
    void openPaths(const QStringList &paths);
    // A record file: answers true for every path with a record extension, whatever happens next,
    // and false for every other (which is then no record). The record opens its library and selects
    // its item only when it lies in a record folder whose "document.xml" names an existing library
    // and it holds an oid; any other record opens nothing.
    bool openFile(const QString &path);

Q_SIGNALS:
    // The paths of one call that name neither a library nor a record file, each with its reason,
    // told once so that many refused paths make one alert.
    void pathsRefused(const QStringList &paths, const QStringList &reasons);

private:
    QString libraryOfRecord(const QString &recordPath) const;

    VLDocumentController &m_documents;
    QString m_recordRoot;
    LibraryOpener m_openLibrary;
    ItemSelector m_selectItem;
};
