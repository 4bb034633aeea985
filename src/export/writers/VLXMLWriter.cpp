/*
 * Joins what formatXML() gives for each oid, in the order of the list, and saves the text as UTF-8
 * bytes.
 */
#include "export/writers/VLXMLWriter.h"

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"

QString VLXMLWriter::exportString(const VLDocument &document, const QStringList &oids)
{
    QString elements;
    for (const QString &oid : oids) {
        const VLItem *item = document.itemForOid(oid);
        if (!item)
            continue;
        const QString element = item->formatXML();
        if (VLCategory::containsNonWhitespace(element))
            elements += element;
    }
    const QString root = document.xmlTagNamePlural();
    // Both texts go into one arg() call, which fills the places in a single pass, so a "%1" inside
    // an element stays as it is.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1>\n%2</%1>").arg(root, elements);
}

bool VLXMLWriter::write(const VLDocument &document, const QStringList &oids, const QString &destination,
    QString *error)
{
    return saveFile(exportString(document, oids).toUtf8(), destination, error);
}
