// A picture of the search over all libraries with a few hits from two libraries, for a person to
// look at beside the widget gallery. It compares nothing.
//
//   vellumo_search_shot <folder>
//
// Writes <folder>/search-all-libraries.png; any failure is reported and ends with status 1.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "GalleryProgram.h"
#include "app/VLDocumentController.h"
#include "app/VLFileOpener.h"
#include "app/VLSearchAllLibrariesWindow.h"
#include "platform/VLUserDefaults.h"

namespace {

// Longest wait, in milliseconds, for the window to be exposed before the run is given up as
// failed.
constexpr int windowTimeoutMilliseconds = 5000;

using GalleryProgram::fail;

// One record file to be written: where it goes, the XML element that wraps it, and two texts that
// are copied into the XML as they stand. All the strings are read as UTF-8.
struct Record
{
    const char *folder;
    const char *file;
    const char *tag;
    const char *title;
    const char *library;
};

// Writes one small XML record at root/folder/file, making the folders first because opening a file
// does not create them. Records may share a folder, since mkpath also succeeds when the path is
// already there.
void writeRecord(const QDir &root, const Record &record)
{
    const QString folder = root.filePath(QString::fromUtf8(record.folder));
    QFile file(QDir(folder).filePath(QString::fromUtf8(record.file)));
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write a record in %1").arg(folder));
    // Nothing is escaped here, so title and library must already be valid XML text, as in "Records
    // &amp; Tapes". The file is closed, and its buffer flushed, when it goes out of scope on
    // return.
    file.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + record.tag + ">\n     <title>"
        + record.title + "</title>\n     <oid>1</oid>\n     <libraryName>" + record.library + "</libraryName>\n</"
        + record.tag + ">\n");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    GalleryProgram::setName("vellumo_search_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());
    const QString fileName = QStringLiteral("search-all-libraries.png");
    GalleryProgram::making(fileName);

    // Declared before the objects that use paths inside it, so it is destroyed, and the folder
    // removed, after them.
    QTemporaryDir scratch;
    const QDir root(scratch.filePath(QStringLiteral("Metadata/Vellumo")));
    // Typing "emil" must find four of these five: Émile, Emily, Emily's and Emil. Émile counts
    // only if the accent is ignored, and Persuasion is there to be left out.
    const Record records[] = {
        {"101", "Émile et les détectives.vlbook", "book", "Émile et les détectives", "My Books"},
        {"101", "The Garden of Emily.vlbook", "book", "The Garden of Emily", "My Books"},
        {"101", "Persuasion.vlbook", "book", "Persuasion", "My Books"},
        {"202", "Emily's Songs.vlmusic", "album", "Emily's Songs", "Records &amp; Tapes"},
        {"303", "Emil and the Detectives.vlmovie", "movie", "Emil and the Detectives", "Films"},
    };
    for (const Record &record : records)
        writeRecord(root, record);

    VLUserDefaults defaults(scratch.filePath(QStringLiteral("defaults")));
    VLDocumentController documents(defaults);
    // The picture is of the search alone: nothing is opened from it.
    VLFileOpener opener(
        documents, root.path(), [](const QString &) { return nullptr; }, [](VLDocument *, const QString &) {});
    VLSearchAllLibrariesWindow window(root.path(), opener);
    window.resize(640, 300);
    window.move(40, 40);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, windowTimeoutMilliseconds))
        fail(QStringLiteral("the search window was not shown"));
    QTest::keyClicks(window.searchField(), QStringLiteral("emil"));
    // The count is read straight after the last key, with no wait in between, so the results must
    // be complete once the key events are handled. Changing the records or the typed text changes
    // the expected 4.
    if (window.results()->topLevelItemCount() != 4)
        fail(QStringLiteral("the search found %1 records, not 4").arg(window.results()->topLevelItemCount()));
    // Runs the event loop for a moment so that pending layout and paint events are handled before
    // the grab.
    QTest::qWait(200);
    GalleryProgram::save(window.grab().toImage(), folder, fileName);
    return 0;
}
