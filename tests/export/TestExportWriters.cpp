/*
 * Runs each export format through the common writer interface and inspects the bytes that reach
 * the disk. A table pairs a format with its destination and with a factory that builds its writer
 * from a document. The test opens a sample library of each kind, lets a fresh writer from each
 * fitting row write into a temporary folder, then reads back the files and searches them for a
 * date.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ExportTesting.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "export/writers/VLBibtexWriter.h"
#include "export/writers/VLCoverImagesWriter.h"
#include "export/writers/VLDelimitedTextWriter.h"
#include "export/writers/VLHTMLPageWriter.h"
#include "export/writers/VLMLAWriter.h"
#include "export/writers/VLPhoneSiteWriter.h"
#include "export/writers/VLPlayerNotesWriter.h"
#include "export/writers/VLXMLWriter.h"
#include "foundation/VLDateUtil.h"
#include "model/VLList.h"

namespace {

// Every file under the path (the path itself when it is a file), read whole.
QList<QByteArray> filesUnder(const QString &path)
{
    QStringList paths;
    // Some formats write one file and others a folder, so both are accepted. A path that does not
    // exist falls through to the walk and gives an empty list, which the test reports as a
    // failure.
    if (QFileInfo(path).isFile()) {
        paths.append(path);
    } else {
        QDirIterator walk(path, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext())
            paths.append(walk.next());
    }
    QList<QByteArray> contents;
    for (const QString &file : std::as_const(paths)) {
        QFile read(file);
        // An unreadable file still adds an empty entry, so the list has one element per file
        // found.
        contents.append(read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray());
    }
    return contents;
}

struct Format
{
    const char *name;
    // Where it writes inside the test's folder; a player's root for the notes.
    const char *destination;
    bool booksOnly;
    // A factory and not a finished writer, because some writers take their attributes or lists
    // from the document, which changes with each library kind.
    std::function<std::unique_ptr<VLExportWriter>(const VLDocument &document)> make;
};

QList<const VLList *> listsOf(const VLDocument &document)
{
    // QList does not turn a list of plain pointers into one of pointers to const, so they are
    // copied one by one. The document must outlive the result.
    QList<const VLList *> lists;
    for (const VLList *list : document.itemLists())
        lists.append(list);
    return lists;
}

const QList<Format> &formats()
{
    using Writer = VLHTMLPageWriter;
    // Built once, on the first call. The factories capture nothing, so the same rows serve any
    // document passed to them.
    static const QList<Format> rows {
        {"delimited text", "items.txt", false,
            [](const VLDocument &document) {
                VLDelimitedTextWriter::Options options;
                options.attributesToExport = document.exportableAttributesToFile();
                return std::make_unique<VLDelimitedTextWriter>(options);
            }},
        {"XML", "items.xml", false, [](const VLDocument &) { return std::make_unique<VLXMLWriter>(); }},
        {"HTML pages", "Pages", false,
            [](const VLDocument &) {
                // The date column is what brings the year into the pages, and the test looks for
                // it there. The keys double as headers.
                QVariantList columns;
                for (const char *key : {"title", "datepublished", "cover"})
                    columns.append(QVariantMap {{Writer::columnKeyKey, key}, {Writer::headerKey, key}});
                return std::make_unique<VLHTMLPageWriter>(
                    QVariantMap {{Writer::numberPerPageKey, 4}, {Writer::columnsKey, columns}},
                    VLExportFolder::Existing::Refuse);
            }},
        {"small-screen site", "Site", false,
            [](const VLDocument &) { return std::make_unique<VLPhoneSiteWriter>(true, QList<VLList *>()); }},
        {"covers", "Covers", false,
            [](const VLDocument &) {
                // Refusing an existing folder works here because each library kind gets a new
                // temporary folder.
                return std::make_unique<VLCoverImagesWriter>("png", VLExportFolder::Existing::Refuse);
            }},
        {"BibTeX", "books.bib", true, [](const VLDocument &) { return std::make_unique<VLBibtexWriter>(); }},
        {"MLA", "books.rtf", true, [](const VLDocument &) { return std::make_unique<VLMLAWriter>(); }},
        {"player's notes", "Player", false,
            [](const VLDocument &document) {
                return std::make_unique<VLPlayerNotesWriter>(listsOf(document), document.exportableAttributesToIPod());
            }},
    };
    return rows;
}

} // namespace

// Each format through the one writer interface, for a sample library of each kind opened without
// a window; no export spells a date known only to its year or month as a full day.
TEST(ExportWriters, EveryFormatIsWrittenForEveryKindWithPartialDatesAsFarAsTheyAreKnown)
{
    const QDateTime published(QDate(1937, 9, 21), QTime(12, 0));
    // Spelled by the application's own formatter, so the text searched for is the one an export
    // would produce if it filled in the missing month or day.
    const QByteArray fullDay = VLDateUtil::standardDateFormatter().stringFromDate(published).toUtf8();
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        // Declared before the document, so the package is still there when the document is
        // destroyed.
        LibraryPackage package(*kind);
        const std::unique_ptr<VLDocument> document = ExportTesting::openSample(package, *kind);
        ASSERT_TRUE(document);
        const QStringList oids = document->mainList()->itemOids();
        QTemporaryDir folder;
        for (const Format &format : formats()) {
            // Kinds are compared by address, which relies on book() returning the very object that
            // all() lists.
            if (format.booksOnly && kind != &VLDocumentKind::book())
                continue;
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(kind->packageExtension, format.name).toStdString());
            const QString destination = folder.filePath(QString::fromLatin1(format.destination));
            // Comparing with a std::string compares the text; two character pointers would be
            // compared by address.
            if (format.destination == std::string("Player")) {
                // The notes go to a player's root, so its folders are made beforehand. The other
                // formats get a path that does not exist yet.
                ASSERT_TRUE(QDir().mkpath(destination + QStringLiteral("/iPod_Control")));
                ASSERT_TRUE(QDir().mkpath(destination + QStringLiteral("/Notes")));
            }
            QString error;
            ASSERT_TRUE(format.make(*document)->write(*document, oids, destination, &error)) << error.toStdString();
            const QList<QByteArray> written = filesUnder(destination);
            ASSERT_FALSE(written.isEmpty());
            bool showsTheYear = false;
            for (const QByteArray &contents : written) {
                // The full day is forbidden in each single file, while the year needs to turn up
                // in just one of them, as a page or note may hold only items from other years.
                EXPECT_FALSE(contents.contains(fullDay));
                showsTheYear = showsTheYear || contents.contains("1937");
            }
            // The formats that show the publication date show what is known of it.
            if (format.destination != std::string("Covers") && format.destination != std::string("Site")
                && format.destination != std::string("books.rtf")) {
                EXPECT_TRUE(showsTheYear);
            }
        }
    }
}
