#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "export/writers/VLExportWriter.h"

// The BibTeX file of a book library ("bib", UTF-8): the chosen books' entries one after the other,
// each ending in its own line feed; an oid without a book is left out. Every entry's key is one
// that classic bibtex takes, and no two entries of a file share one.
class VLBibtexWriter : public VLExportWriter
{
public:
    // The entries; the empty text when no book has one.
    static QString bibtexText(const VLDocument &document, const QStringList &oids);

    // The book's key as ASCII letters and digits (the ":" between names and title kept): accented
    // letters lose their accents, Cyrillic and Greek letters are spelled in Latin ones, anything
    // else is left out, and so is a ":" with nothing on one side. Empty when nothing is left.
    static QString asciiKey(const QString &key);

    bool write(const VLDocument &document, const QStringList &oids, const QString &destination,
        QString *error = nullptr) override;
};

// The keys of one file: the first book of a key keeps it, the next ones get "a", "b" ... "z", "aa"
// added, as bibliography tools do. A book without a key is named by its year and a number.
class VLBibtexKeys
{
public:
    // A key not given before in this file, recorded as given.
    QString uniqueKey(const QString &key, const QString &year);

private:
    QSet<QString> m_used;
    int m_unnamed = 0;
};
