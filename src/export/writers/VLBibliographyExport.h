#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "export/writers/VLRichTextWriter.h"

class VLDocument;

// The bibliography files of a book library: the chosen books' MLA citations as an RTF file, and
// their BibTeX entries as a UTF-8 ".bib" file. Books are taken in the order of the oids; an oid
// without a book of the library is skipped. Files are written whole or not at all.
class VLBibliographyExport
{
public:
    enum class Outcome {
        Written,
        // The user chose no file: nothing is written and there is nothing to tell.
        Cancelled,
        // The file could not be written; the reason is for the user, and the old file is intact.
        Failed,
    };

    // Every non-empty citation followed by a plain line feed, each keeping its styling.
    static QList<VLRichTextWriter::Run> mlaText(const VLDocument &document, const QStringList &oids);
    // The entries one after the other; the empty text when no book has one.
    static QString bibtexText(const VLDocument &document, const QStringList &oids);

    // Write to the file the user chose; an empty path is a cancelled save panel.
    static Outcome writeMLA(
        const VLDocument &document, const QStringList &oids, const QString &path, QString *error = nullptr);
    static Outcome writeBibtex(
        const VLDocument &document, const QStringList &oids, const QString &path, QString *error = nullptr);

    // Replaces the file's contents atomically.
    static Outcome writeFile(const QByteArray &data, const QString &path, QString *error = nullptr);
};
