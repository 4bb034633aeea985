#pragma once

#include "export/VLExportFormatController.h"

// The MLA citations kind of book libraries: the window's command has the library write the RTF
// file, so the kind only names itself and that command.
class VLExportToMLAController : public VLExportFormatController
{
    Q_OBJECT

public:
    using VLExportFormatController::VLExportFormatController;

    QString title() const override;
    QString selectorString() const override { return QStringLiteral("exportItemsToMLA"); }
};
