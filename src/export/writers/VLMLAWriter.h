#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "export/writers/VLExportWriter.h"
#include "export/writers/VLRichTextWriter.h"

// The MLA citations of a book library as an RTF file: every chosen book's citation that is not
// empty, each keeping its styling and followed by a plain line feed; an oid without a book is left
// out. Without citations the file holds no text.
class VLMLAWriter : public VLExportWriter
{
public:
    static QList<VLRichTextWriter::Run> mlaText(const VLDocument &document, const QStringList &oids);

    bool write(const VLDocument &document, const QStringList &oids, const QString &destination,
        QString *error = nullptr) override;
};
