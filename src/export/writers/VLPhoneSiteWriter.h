#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include "export/writers/VLExportFolder.h"
#include "export/writers/VLImageNamer.h"

class VLDocument;
class VLItem;
class VLList;

// The small web site for a phone's browser: an index page of the library and its lists, a page
// per list ("0.html", "1.html" ...), the page of all items ("library.html"), a page per item
// ("items/<oid>.html") with its cover, its values and its shop links, the covers at two sizes, and
// the style sheet, scripts and pictures the pages use. Every text and every link is escaped for
// HTML; oids name files only through the safe-name rule. Each cover is scaled and written once,
// however often its item is listed.
class VLPhoneSiteWriter
{
public:
    // The longer side of the small and the large cover, in pixels.
    static constexpr int smallCoverSide = 50;
    static constexpr int largeCoverSide = 100;

    // The site's own files: the style sheet and scripts beside the pages, and the pictures of
    // "images/" with the size each is drawn at (the kind's two icons end in the kind's tag name).
    struct Picture
    {
        QString name;
        QSize size;
    };
    static const QStringList scriptNames;
    static QList<Picture> pictures(const QString &xmlTagNameSingular);

    explicit VLPhoneSiteWriter(const VLDocument &document);

    // Writes the site into the folder: the whole library with all its lists when exportAll is
    // set, else the given lists and the union of their items. False when the folder took a file
    // badly (its error() says why).
    bool write(bool exportAll, const QList<VLList *> &lists, VLExportFolder &folder);

private:
    struct CoverSizes
    {
        QSize small;
        QSize large;
    };
    // A row of an item page: the attribute it shows and its label as shown, the same for every item.
    struct ItemRow
    {
        QString attributeKey;
        QString label;
        bool wide = false;
    };

    bool writeListPage(const QString &fileName, const QString &title, const QStringList &oids, bool libraryForm,
        VLExportFolder &folder);
    VLExportFolder::File itemPage(const QString &oid);
    bool writeIndexPage(const QList<VLList *> &lists, VLExportFolder &folder);
    bool writeResources(VLExportFolder &folder);
    // Keeps the oids not met before, in order, and names their files.
    void noteExported(const QStringList &oids);
    // The entry of the oid on a list or library page.
    QString entry(const QString &oid, bool libraryForm);
    // Writes the covers of every exported item, each once.
    bool writeCovers(VLExportFolder &folder);
    QString itemRows(const VLItem &item) const;
    QString linkRows(const VLItem &item) const;
    QString subtitle(const VLItem *item) const;
    QString countText(qsizetype count) const;
    // The item's file name, without extension, made from its oid and kept for the export.
    QString fileNameFor(const QString &oid);

    const VLDocument &m_document;
    // Every oid met so far, in the order met.
    QStringList m_exportedOids;
    QSet<QString> m_exported;
    QHash<QString, CoverSizes> m_coverSizes;
    QList<ItemRow> m_itemRows;
    QHash<QString, QString> m_fileNames;
    VLImageNamer m_fileNamer {{}};
};
