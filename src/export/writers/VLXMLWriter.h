#pragma once

#include <QString>
#include <QStringList>

#include "export/writers/VLExportWriter.h"

// The XML file of a library ("xml", UTF-8): the chosen items' elements inside one root element
// named after the library's items ("books", "albums" ...).
class VLXMLWriter : public VLExportWriter
{
public:
    // The declaration line, the root's opening tag on a line of its own, the elements, the closing
    // tag without a line feed after it. Oids without an item and blank elements are left out.
    static QString exportString(const VLDocument &document, const QStringList &oids);

    bool write(const VLDocument &document, const QStringList &oids, const QString &destination,
        QString *error = nullptr) override;
};
