#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class VLDocument;
class VLItem;

// Mirrors the items of a library into search records: one folder per library in the record root,
// named by the package's node number (VLSearchRecordFolders::libraryFolder), holding "document.xml" (which names the
// library),
// ".filenames.xml" (oid -> record name, as of the last run) and one record file per item of the
// main list, named by the item's title. A record is the item's XML with its oid and the library's
// name. Only the records of changed items and missing records are written, so a save that touches a
// few items writes a few files. File-system errors are ignored: a record that failed is written at
// a later run, its file being missing.
class VLSearchRecordWriter
{
public:
    // Called after each item: items done, items in all, and whether the progress should be shown
    // at once (every tenth item and at the end), because the event loop does not turn meanwhile.
    using Progress = std::function<void(int done, int total, bool repaint)>;

    static const QString folderRecordName;
    static const QString fileNamesName;

    explicit VLSearchRecordWriter(const QString &recordRoot);

    // Writes the records of the document; the change dictionary's "oidsInserted" and "oidsUpdated"
    // say which items changed. Nothing is written when the document has no package or node number.
    void processSpotlightFiles(const VLDocument &document, const QVariantMap &changes, const Progress &progress = {});

    // The record names of the items, in order, as one run gives them, from their titles made safe
    // (the trimmed title, the oid when blank, with "/", ":" and control characters made "-") and
    // their oids: the title cut on a character boundary so that the file name stays within 255 UTF-8
    // bytes, made unique by up to three spaces before the extension, then by a space and the oid,
    // then by a space and a number. Linear in the items. The names some item found taken are added
    // to `passedOver`.
    static QStringList recordNames(const QStringList &titles, const QStringList &oids, const QString &extension,
        QSet<QString> *passedOver = nullptr);
    // The record of an item: the XML declaration, then the item's element with its oid and the
    // library's name before the closing tag.
    static QString recordContent(const VLItem &item, const QString &tag, const QString &libraryName);
    // Replaces the file whole, through a temporary file beside it, so that a reader never sees half
    // of it. Records and their map are a cache made again from the library at any run, so nothing is
    // forced to the disk: a save does not wait for the disk once per record. Answers whether the
    // file now holds the bytes.
    static bool writeFile(const QString &path, const QByteArray &bytes);
    // The name of the library as records give it: the package's name without extension.
    static QString libraryName(const VLDocument &document);

private:
    QString m_recordRoot;
};
