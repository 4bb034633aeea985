#pragma once

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "export/writers/VLExportFolder.h"
#include "export/writers/VLExportWriter.h"
#include "export/writers/VLImageNamer.h"

class VLDocument;
class VLItem;
class VLList;

// The small web site for a phone's browser: an index page of the library and its lists, a page
// per list ("0.html", "1.html" ...), the page of all items ("library.html"), a page per item
// ("items/<oid>.html") with its cover, its values and its shop links, the covers at two sizes, and
// the style sheet, scripts and pictures the pages use. Every text and every link is escaped for
// HTML; oids name files only through the safe-name rule. Each cover is scaled and written once,
// however often its item is listed. The site never replaces what stands at its destination.
class VLPhoneSiteWriter : public VLExportWriter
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

    // The covers are made and the items read in rounds, at most this many covers and items each;
    // tests make them small to have many rounds of a small library. Zero gives the usual sizes.
    static void setRoundSizes(qsizetype covers, qsizetype items);

    // A writer of the site into a folder it makes at the destination: the whole library with all
    // its lists when exportAll is set, else the given lists and the union of their items. The
    // oids given to write() are not used; the lists say what goes out.
    VLPhoneSiteWriter(bool exportAll, const QList<VLList *> &lists);
    // A writer of the library's site into a folder of the caller's.
    explicit VLPhoneSiteWriter(const VLDocument &document);

    bool write(const VLDocument &document, const QStringList &oids, const QString &destination,
        QString *error = nullptr) override;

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
    // What the pages show of an exported item, read from the store on the calling thread.
    struct ItemValues
    {
        QString fileName;
        // Whether the oid names an item; nothing below is read otherwise.
        bool found = false;
        QString title;
        QVariant subtitle;
        // One per item row, in their order.
        QStringList rowValues;
        QVariantList links;
    };
    // The escaped texts an item's page and its entries share, made on any thread.
    struct ItemTexts
    {
        QString name;
        std::optional<CoverSizes> cover;
        bool titled = false;
        // The title, or a placeholder when it is blank; the same for the subtitle.
        QString title;
        QString subtitle;
        // The entry on a list page, and where its picture tag ends, if it has one.
        QByteArray entry;
        qsizetype pictureEnd = -1;
    };

    // Keeps the oids not met before, in order, and names their files.
    void noteExported(const QStringList &oids);
    // Writes the covers of every exported item, each once, and the item pages, filling in the
    // values and texts of every exported item (by its place among them) on the way.
    bool writePagesAndCovers(VLExportFolder &folder, std::vector<ItemValues> &values, std::vector<ItemTexts> &texts);
    ItemValues valuesOf(const QString &oid) const;
    // These make texts of what was read and are safe on any thread.
    ItemTexts textsOf(const QString &oid, const ItemValues &values) const;
    QByteArray listPage(
        const QString &title, const QStringList &oids, bool libraryForm, const std::vector<ItemTexts> &texts) const;
    static QByteArray entryOf(const ItemTexts &texts, qsizetype *pictureEnd);
    static void appendEntryEnd(QString &page, const QString &detail);
    VLExportFolder::File itemPage(const ItemValues &values, const ItemTexts &texts) const;
    void appendItemRows(QString &page, const QStringList &rowValues) const;
    static void appendLinkRows(QString &page, const QVariantList &links);
    bool writeIndexPage(const QList<VLList *> &lists, VLExportFolder &folder);
    bool writeResources(VLExportFolder &folder);
    QString countText(qsizetype count) const;
    // The item's file name, without extension, made from its oid and kept for the export.
    QString fileNameFor(const QString &oid);

    const VLDocument *m_document = nullptr;
    bool m_exportAll = true;
    QList<VLList *> m_lists;
    // Every oid met so far, in the order met, and where each stands in that order.
    QStringList m_exportedOids;
    QHash<QString, qsizetype> m_exported;
    QHash<QString, CoverSizes> m_coverSizes;
    QList<ItemRow> m_itemRows;
    // What every item page shares, worked out once per export.
    QString m_subtitleKey;
    QString m_associateTag;
    QString m_untitledText;
    QString m_backText;
    QString m_itemPageHead;
    QHash<QString, QString> m_fileNames;
    VLImageNamer m_fileNamer {{}};
};
