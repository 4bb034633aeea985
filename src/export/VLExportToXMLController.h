#pragma once

#include "export/VLExportFormatController.h"

// The XML kind: the chosen items' elements inside one root element named after the library's
// items ("books", "albums" ...). No options.
class VLExportToXMLController : public VLExportFormatController
{
    Q_OBJECT

public:
    using VLExportFormatController::VLExportFormatController;

    QString title() const override;
    QString selectorString() const override { return QStringLiteral("exportItemsToXML"); }
    QString fileType() const override { return QStringLiteral("xml"); }
    std::unique_ptr<VLExportWriter> writer() const override;
    // The text the writer writes for the oids (VLXMLWriter).
    QString exportString() const;
};
