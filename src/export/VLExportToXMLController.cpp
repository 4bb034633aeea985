#include "export/VLExportToXMLController.h"

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"

QString VLExportToXMLController::title() const
{
    return VLLocalizedString(QStringLiteral("XML"), QStringLiteral("ConfigExport"));
}

QString VLExportToXMLController::exportString() const
{
    const VLDocument *document = vlDocument();
    if (!document)
        return {};
    QString elements;
    for (const QString &oid : oids()) {
        const VLItem *item = document->itemForOid(oid);
        if (!item)
            continue;
        const QString element = item->formatXML();
        if (VLCategory::containsNonWhitespace(element))
            elements += element;
    }
    const QString root = document->xmlTagNamePlural();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1>\n%2</%1>").arg(root, elements);
}
