#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "document/VLHTMLExportTemplate.h"
#include "export/writers/VLExportWriter.h"
#include "export/writers/VLImageNamer.h"

class VLDocument;
class VLItem;

// The pages of the HTML export: the chosen items as tables of at most a set number of rows, one
// page each ("index.html", "index2.html" ...), with a bar of page links, the style sheet
// "default.css" and the pictures in "images/". Each page and each picture is written as soon as it
// is made. The export template (VLExportToHTMLController::validTemplate()) says the columns and the
// options.
class VLHTMLPageWriter : public VLExportWriter
{
public:
    // The export template's keys, and those of its columns.
    static const QString numberPerPageKey;
    static const QString alternateRowColorsKey;
    static const QString multipleItemSeparatorKey;
    static const QString columnsKey;
    static const QString headerKey;
    static const QString columnKeyKey;
    static const QString imageFormatKey;
    static const QString maxImageHeightKey;
    static const QString maxImageWidthKey;
    static const QString linkKey;

    // A writer of the pages into a folder it makes at the destination, which replaces what stands
    // there only when `existing` says so.
    VLHTMLPageWriter(const QVariantMap &exportTemplate, VLExportFolder::Existing existing);
    // A writer of the library's pages into a folder of the caller's.
    VLHTMLPageWriter(const VLDocument &document, const QVariantMap &exportTemplate);

    bool write(const VLDocument &document, const QStringList &oids, const QString &destination,
        QString *error = nullptr) override;

    // Writes the pages of the oids' items (oids without an item are left out) into the folder,
    // with its "images" subfolder; false when the folder took a file badly (its error() says why).
    bool write(const QStringList &oids, VLExportFolder &folder);

    // The HTML of one cell of the column; its picture, if any, is written into the folder. Empty
    // without an item.
    QString htmlForItem(const VLItem *item, const QVariantMap &column, VLExportFolder &folder);

    // The page links of page p (from 1) among n: the page itself as its number, the others as
    // links, joined by blanks; empty for a single page.
    static QString navigationBar(int page, int pageCount);

private:
    void setDocument(const VLDocument &document);
    QString pageStart(int page) const;
    QString imageCell(const VLItem &item, const QString &keypath, const QVariantMap &column, VLExportFolder &folder);

    const VLDocument *m_document = nullptr;
    QVariantMap m_template;
    VLExportFolder::Existing m_existing = VLExportFolder::Existing::Refuse;
    const QMap<QString, VLHTMLExportTemplate::Entry> *m_entries = nullptr;
    QString m_headerRow;
    VLImageNamer m_names {{}};
};
