#pragma once

#include "export/VLExportFormatController.h"

// The MLA citations kind of book libraries, written as an RTF file (VLMLAWriter). No options.
class VLExportToMLAController : public VLExportFormatController
{
    Q_OBJECT

public:
    using VLExportFormatController::VLExportFormatController;

    QString title() const override;
    QString selectorString() const override { return QStringLiteral("exportItemsToMLA"); }
    QString fileType() const override { return QStringLiteral("rtf"); }
    std::unique_ptr<VLExportWriter> writer() const override;
};
