/*
 * Holds the open documents in a vector that owns each document and points weakly at its window.
 * openDocument() opens and loads a package before adding it, so a failed or cancelled open leaves
 * no entry behind. The window comes later, through the window maker and setWindowForDocument(),
 * which also retires the opening window shown meanwhile. The recent list and the archive of open
 * libraries live in the user defaults and are synchronised on each change. Temporary sharing
 * copies are listed among the documents but kept out of userDocuments(), the recent list and the
 * registry.
 */
#include "app/VLDocumentController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include "app/VLAppDefaults.h"
#include "app/VLLibraryOpeningWindow.h"
#include "app/VLLibraryRegistry.h"
#include "app/VLSearchRecordFolders.h"
#include "app/VLSpotlightController.h"
#include "document/VLDocument.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"

const QString VLDocumentController::temporarySharingExportMarker = QStringLiteral("VellumoTempSharingExport");
const QString VLDocumentController::recentDocumentsKey = QStringLiteral("Recent Libraries Key");

namespace {

QString normalisedPath(const QString &path)
{
    const QFileInfo info(path);
    // Resolves links, so a library reached through a link matches its open document. The canonical
    // path is empty for a path that doesn't exist; the cleaned absolute path then serves for the
    // comparison.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool isTemporarySharingCopy(const VLDocument *document)
{
    return document->packagePath().contains(VLDocumentController::temporarySharingExportMarker);
}

// Reads what the library's window shows first ahead, the event loop running meanwhile, as
// `answer` does it: the caches and the statistics figures, the longest part of making the window,
// in slices, and the first statistics line, over the whole library, in a turn of its own. False
// once the open is cancelled.
bool readAheadForWindow(VLDocument &document, const std::function<bool()> &answer)
{
    if (!document.readAheadForFirstWindow(answer))
        return false;
    if (document.mainList())
        document.itemStatisticsRuns(document.mainList()->itemOids());
    // The statistics call takes no callback, so a cancel made during it is noticed here.
    return answer();
}

} // namespace

VLDocumentController::VLDocumentController(VLUserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_searchRecordRoot(VLSearchRecordFolders::recordRoot(VLSearchRecordFolders::standardCachesFolder()))
{
}

VLDocumentController::~VLDocumentController()
{
    for (OpenDocument &entry : m_documents)
        entry.document->close();
}

VLDocument *VLDocumentController::openDocument(const QString &path, QString *error)
{
    if (VLDocument *open = documentForPath(path))
        return open;
    std::unique_ptr<VLDocument> document = VLDocument::documentForPackage(path);
    if (!document) {
        if (error)
            *error = VLLocalizedString(
                QStringLiteral("“%1” is not a library. A library is a folder whose name ends in .vlbooklib, "
                               ".vlmusiclib, .vlmovielib or .vlcomiclib."))
                         .arg(QFileInfo(path).fileName());
        return nullptr;
    }
    // Null for a small library. It is held weakly because the person can close the window while
    // the open is still running, so each later use checks it again.
    QPointer<VLLibraryOpeningWindow> opening = showOpeningWindow(path);
    if (!document->openPackage(path, error)) {
        if (opening)
            opening->close();
        return nullptr;
    }
    // The last step is the library's own window, made once the document is open. Closing the
    // opening window meanwhile cancels the open, the document closing again.
    VLDocument::LoadProgress progress;
    // One step is added for the library's own window: if loading has 4 steps, its last report
    // reads 4 of 5 and the bar isn't full yet. Without an opening window `progress` stays empty
    // and the read-ahead below is skipped.
    if (opening)
        progress = [&opening](int done, int steps) { return opening && opening->showProgress(done, steps + 1); };
    const bool loaded = document->loadInitialObjects(progress)
        && (!opening || readAheadForWindow(*document, [&opening] { return opening && opening->answer(); }));
    if (!loaded) {
        if (document->isOpen())
            document->close();
        // The emptied error tells a cancel from a failure: reopenArchivedDocuments() reports a
        // null result only when it comes with a reason.
        if (error)
            error->clear();
        return nullptr;
    }
    // Taken before the move below leaves `document` empty. The vector may move its entries as it
    // grows, but the document itself stays at this address.
    VLDocument *opened = document.get();
    m_documents.push_back({std::move(document), nullptr});
    if (opening)
        m_openingWindows.insert(opened, opening);
    // The window and the record root are looked up when the signal arrives, not now: the document
    // has no window yet, and the root can still be changed. The captured pointer is the sender
    // itself, so the connection ends with it.
    connect(opened, &VLDocument::searchRecordsNeeded, this, [this, opened](const QVariantMap &changes) {
        VLSpotlightController progress(m_searchRecordRoot, windowForDocument(opened));
        progress.processSpotlightFiles(*opened, changes);
    });
    noteNewRecentDocument(opened);
    if (!isTemporarySharingCopy(opened))
        VLLibraryRegistry(m_defaults).noteLibraryUsed(opened->packagePath());
    return opened;
}

VLDocument *VLDocumentController::documentForPath(const QString &path) const
{
    const QString wanted = normalisedPath(path);
    for (const OpenDocument &entry : m_documents) {
        if (normalisedPath(entry.document->packagePath()) == wanted)
            return entry.document.get();
    }
    return nullptr;
}

void VLDocumentController::closeDocument(VLDocument *document)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->document.get() != document)
            continue;
        // Taken out of the list before it is closed, so lookups made during close() no longer find
        // it. The document is destroyed on return, after close(). erase() invalidates the
        // iterator, so the loop can't go on.
        std::unique_ptr<VLDocument> closing = std::move(it->document);
        m_documents.erase(it);
        closeOpeningWindow(closing.get());
        closing->close();
        return;
    }
}

QList<VLDocument *> VLDocumentController::documents() const
{
    QList<VLDocument *> documents;
    for (const OpenDocument &entry : m_documents)
        documents.append(entry.document.get());
    return documents;
}

QList<VLDocument *> VLDocumentController::userDocuments() const
{
    QList<VLDocument *> documents;
    for (const OpenDocument &entry : m_documents) {
        if (!isTemporarySharingCopy(entry.document.get()))
            documents.append(entry.document.get());
    }
    return documents;
}

const VLDocumentController::OpenDocument *VLDocumentController::entryFor(const VLDocument *document) const
{
    // The pointer returned goes into the vector and holds only until a document is added or
    // removed.
    for (const OpenDocument &entry : m_documents) {
        if (entry.document.get() == document)
            return &entry;
    }
    return nullptr;
}

void VLDocumentController::setWindowForDocument(VLDocument *document, QWidget *window)
{
    for (OpenDocument &entry : m_documents) {
        if (entry.document.get() == document)
            entry.window = window;
    }
    // A null window clears the entry but leaves the opening window standing.
    if (window)
        closeOpeningWindow(document);
}

VLLibraryOpeningWindow *VLDocumentController::openingWindowForDocument(const VLDocument *document) const
{
    return m_openingWindows.value(document);
}

VLLibraryOpeningWindow *VLDocumentController::showOpeningWindow(const QString &path) const
{
    // Widgets need a QApplication; under a plain QCoreApplication, or with no application object,
    // the cast gives null and no window is made.
    if (m_openingWindowThreshold < 0 || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    // With the default threshold of 8388608 bytes, a store of 8388607 opens without a window and
    // one of 8388608 shows it. A missing store counts as size 0.
    if (QFileInfo(QDir(path).filePath(VLDocument::dataFileName)).size() < m_openingWindowThreshold)
        return nullptr;
    auto *opening = new VLLibraryOpeningWindow(path);
    opening->showNow();
    return opening;
}

void VLDocumentController::closeOpeningWindow(const VLDocument *document)
{
    // take() also removes the entry, so a second call, such as closeDocument() after the library's
    // window was set, finds null and does nothing.
    const QPointer<VLLibraryOpeningWindow> opening = m_openingWindows.take(document);
    if (!opening)
        return;
    opening->showDone();
    // Once the library's window has been shown, when the event loop next runs.
    QTimer::singleShot(0, opening, &QWidget::close);
}

QWidget *VLDocumentController::windowForDocument(VLDocument *document) const
{
    const OpenDocument *entry = entryFor(document);
    return entry ? entry->window.data() : nullptr;
}

QWidget *VLDocumentController::makeWindowForDocument(VLDocument *document)
{
    if (!windowForDocument(document) && m_windowMaker)
        m_windowMaker(document);
    // The maker returns nothing, so its result is read back from the entry, which stays null if no
    // window was registered.
    return windowForDocument(document);
}

VLDocument *VLDocumentController::currentDocument() const
{
    const QWidget *active = QApplication::activeWindow();
    for (const OpenDocument &entry : m_documents) {
        // Without the test of `active`, a document that has no window would match when no window
        // is active, null being equal to null.
        if (active && entry.window == active)
            return entry.document.get();
    }
    return nullptr;
}

bool VLDocumentController::presentError(const QString &description)
{
    if (description.isEmpty()) {
        Q_EMIT presentGenericError();
        return false;
    }
    // A record's extension is also the start of its library's package extension (".vlbook",
    // ".vlbooklib"): only the record's own counts, or no error naming a library would be shown.
    static const QRegularExpression recordExtension(
        QStringLiteral("\\.(vlbook|vlmusic|vlmovie|vlcomic)(?![A-Za-z0-9])"));
    // “Films.vlmovie” matches and counts as handled. In “Films.vlmovielib” the “l” after the
    // extension fails the lookahead, so the answer is false and the caller shows the error.
    return description.contains(recordExtension);
}

QStringList VLDocumentController::recentDocumentPaths() const
{
    QStringList paths;
    for (const QVariant &path : m_defaults.arrayForKey(recentDocumentsKey))
        paths.append(path.toString());
    return paths;
}

void VLDocumentController::noteNewRecentDocument(VLDocument *document)
{
    if (document && isTemporarySharingCopy(document))
        return;
    if (!document || document->packagePath().isEmpty())
        return;
    QStringList paths = recentDocumentPaths();
    // Removing before prepending moves a known library to the front instead of listing it twice.
    // With ten others already listed, a new one makes eleven and the oldest drops off.
    paths.removeAll(document->packagePath());
    paths.prepend(document->packagePath());
    while (paths.size() > maximumRecentDocuments)
        paths.removeLast();
    m_defaults.setObject(recentDocumentsKey, QVariant(paths).toList());
    m_defaults.synchronize();
    Q_EMIT recentDocumentsChanged();
}

void VLDocumentController::clearRecentDocuments()
{
    m_defaults.removeObject(recentDocumentsKey);
    m_defaults.synchronize();
    Q_EMIT recentDocumentsChanged();
}

void VLDocumentController::archiveOpenDocuments()
{
    const QWidget *active = QApplication::activeWindow();
    QList<const OpenDocument *> kept;
    const OpenDocument *main = nullptr;
    for (const OpenDocument &entry : m_documents) {
        if (!entry.window)
            continue;
        // The active window's entry is held back and added after the loop: windows A, B and C with
        // B active are stored as A, C, B. reopenArchivedDocuments() relies on this when it
        // activates the last entry.
        if (active && entry.window == active) {
            if (main)
                kept.append(main);
            main = &entry;
            continue;
        }
        kept.append(&entry);
    }
    if (main)
        kept.append(main);
    QVariantList archive;
    for (const OpenDocument *entry : kept) {
        const QByteArray bookmark = entry->document->bookmarkData();
        if (bookmark.isEmpty())
            continue;
        archive.append(QVariantMap {
            {VLAppDefaults::bookmarkDataKey, bookmark},
            {VLAppDefaults::isMiniaturizedKey, entry->window->isMinimized()},
        });
    }
    // Stored even when empty, so libraries from an earlier archive don't come back after a session
    // that ended with none.
    m_defaults.setObject(VLAppDefaults::openLibrariesKey, archive);
    m_defaults.synchronize();
}

void VLDocumentController::reopenArchivedDocuments()
{
    const QVariantList archive = m_defaults.arrayForKey(VLAppDefaults::openLibrariesKey);
    QStringList failures;
    for (qsizetype index = 0; index < archive.size(); ++index) {
        const QVariantMap entry = archive.at(index).toMap();
        const QByteArray bookmark = entry.value(VLAppDefaults::bookmarkDataKey).toByteArray();
        // A library that is gone is skipped without a word.
        if (bookmark.isEmpty() || !QFileInfo::exists(QString::fromUtf8(bookmark)))
            continue;
        // One that is there but no longer opens would otherwise vanish from the next archive
        // unnoticed: the user hears of it, once for all of them.
        QString error;
        VLDocument *document = openDocument(QString::fromUtf8(bookmark), &error);
        // One whose open the person cancelled is no failure.
        if (!document) {
            if (!error.isEmpty())
                failures.append(error);
            continue;
        }
        // openDocument() may answer with a document that was already open; its existing window is
        // then used and no second one made.
        QWidget *window = makeWindowForDocument(document);
        if (!window)
            continue;
        // A minimised entry is never activated, even as the last. The position is compared with
        // the whole archive, so when the last entry was skipped above, no window is raised here.
        if (entry.value(VLAppDefaults::isMiniaturizedKey).toBool()) {
            window->showMinimized();
        } else if (index == archive.size() - 1) {
            window->raise();
            window->activateWindow();
        }
    }
    if (!failures.isEmpty())
        Q_EMIT archivedDocumentsFailedToOpen(failures);
}
