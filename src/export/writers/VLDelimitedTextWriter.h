#pragma once

#include <QString>
#include <QStringList>

#include "export/writers/VLExportWriter.h"

class VLDocument;

// The delimited-text form of a library's items: a header row of column titles, then one row per
// oid, every row ended by the line break. The columns are the ticked attributes in the order the
// library offers them, so the order of ticking never matters. A list of names (the authors) either
// spreads over as many columns as the longest list among the items, or stands in one column joined
// by a text of the user's. The file ("txt") is written as UTF-8.
class VLDelimitedTextWriter : public VLExportWriter
{
public:
    static const QString tab;
    static const QString comma;

    struct Options
    {
        QString delimiter = tab;
        // Joins the names of a list that stands in one column.
        QString multipleDelimiter;
        bool spreadMultipleAttributes = true;
        QString lineBreak = QStringLiteral("\n");
        QStringList attributesToExport;
    };

    explicit VLDelimitedTextWriter(Options options);

    bool write(const VLDocument &document, const QStringList &oids, const QString &destination,
        QString *error = nullptr) override;

    // The whole text for the items of the oids, in their order; an oid that names no item gives a
    // row of empty fields.
    static QString exportString(const VLDocument &document, const QStringList &oids, const Options &options);
    // The field as written: bare, or between double quotes with its quotes doubled when it holds
    // the delimiter, a quote or a line break.
    static QString quotedField(const QString &text, const QString &delimiter);

private:
    Options m_options;
};
