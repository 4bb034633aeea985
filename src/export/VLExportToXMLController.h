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
    // The declaration line, the root's opening tag on a line of its own, the elements, the closing
    // tag without a line feed after it. Oids without an item and blank elements are left out.
    QString exportString() const override;
};
