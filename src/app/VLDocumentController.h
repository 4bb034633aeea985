#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class VLDocument;
class VLLibraryOpeningWindow;
class VLUserDefaults;

// The open libraries of the running program: opens a package as its kind's document (once), keeps
// them in opening order with the window that shows each, the recent-libraries list, and writes
// and reads the archive of the libraries open at quit.
class VLDocumentController : public QObject
{
    Q_OBJECT

public:
    // Copies the sharing service makes of a library carry this in their path; they are no
    // library of the user's.
    static const QString temporarySharingExportMarker;
    static const QString recentDocumentsKey;
    static constexpr int maximumRecentDocuments = 10;

    explicit VLDocumentController(VLUserDefaults &defaults, QObject *parent = nullptr);
    ~VLDocumentController() override;

    // The open document of the package, or the package opened, loaded and added to the documents
    // and the recent list. Nothing (with the reason in `error`) when it cannot be opened, and
    // nothing with `error` emptied when the person cancelled the open by closing its opening window.
    VLDocument *openDocument(const QString &path, QString *error = nullptr);
    VLDocument *documentForPath(const QString &path) const;
    // Releases the document (unsaved changes are dropped: ask first with hasUnsavedChanges()).
    void closeDocument(VLDocument *document);

    QList<VLDocument *> documents() const;
    // The open documents that are not temporary sharing copies, in order; never nil.
    QList<VLDocument *> userDocuments() const;

    // A library whose store is at least this large (in bytes) shows a window with its progress
    // while it opens, until its own window is set; a negative size, none ever.
    static constexpr qint64 defaultOpeningWindowThreshold = 8 * 1024 * 1024;
    void setOpeningWindowThreshold(qint64 bytes) { m_openingWindowThreshold = bytes; }
    // The window standing for the document while it opened, until the document has its own.
    VLLibraryOpeningWindow *openingWindowForDocument(const VLDocument *document) const;

    // The window of a document and the document of the active window. The document's own window
    // takes the place of the one shown while it opened.
    void setWindowForDocument(VLDocument *document, QWidget *window);
    QWidget *windowForDocument(VLDocument *document) const;
    // Makes the window of a document that has none; the window registers itself through
    // setWindowForDocument(). The program sets it once, at start.
    using WindowMaker = std::function<void(VLDocument *document)>;
    void setWindowMaker(WindowMaker maker) { m_windowMaker = std::move(maker); }
    // The document's window, made first when it has none; nothing when none could be made.
    QWidget *makeWindowForDocument(VLDocument *document);
    VLDocument *currentDocument() const;

    // An error of opening a document: answers whether it counts as handled. One without a
    // description is the caller's to show (the answer is then false and presentGenericError() is
    // emitted); one naming a search record is handled silently; any other the caller shows.
    bool presentError(const QString &description);

    // Where the search records of the libraries are written after a save.
    QString searchRecordRoot() const { return m_searchRecordRoot; }
    void setSearchRecordRoot(const QString &folder) { m_searchRecordRoot = folder; }

    QStringList recentDocumentPaths() const;
    void noteNewRecentDocument(VLDocument *document);
    void clearRecentDocuments();

    // Stores the libraries that have a window, in order, the one of the active window last, each
    // as {"bookmarkData", "isMiniaturized"}, under the open-libraries key, and synchronises.
    void archiveOpenDocuments();
    // Opens the libraries of the archive in order, skipping those that are gone; makes the window
    // of each, then minimises the window of an
    // entry that was minimised, or activates the window of the last entry. Libraries that are
    // there but do not open are reported together through archivedDocumentsFailedToOpen().
    void reopenArchivedDocuments();

Q_SIGNALS:
    void recentDocumentsChanged();
    void presentGenericError();
    // The reasons, one a library, why libraries of the archive that exist did not open.
    void archivedDocumentsFailedToOpen(const QStringList &reasons);

private:
    struct OpenDocument
    {
        std::unique_ptr<VLDocument> document;
        QPointer<QWidget> window;
    };
    const OpenDocument *entryFor(const VLDocument *document) const;
    // Shown at once for a large library; nothing for a small one or without a screen.
    VLLibraryOpeningWindow *showOpeningWindow(const QString &path) const;
    void closeOpeningWindow(const VLDocument *document);

    VLUserDefaults &m_defaults;
    std::vector<OpenDocument> m_documents;
    qint64 m_openingWindowThreshold = defaultOpeningWindowThreshold;
    QHash<const VLDocument *, QPointer<VLLibraryOpeningWindow>> m_openingWindows;
    QString m_searchRecordRoot;
    WindowMaker m_windowMaker;
};
