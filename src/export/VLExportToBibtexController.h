#pragma once

#include "export/VLExportFormatController.h"

// The BibTeX kind of book libraries (VLBibtexWriter). No options.
class VLExportToBibtexController : public VLExportFormatController
{
    Q_OBJECT

public:
    using VLExportFormatController::VLExportFormatController;

    QString title() const override;
    QString selectorString() const override { return QStringLiteral("exportItemsToBibtex"); }
    QString fileType() const override { return QStringLiteral("bib"); }
    std::unique_ptr<VLExportWriter> writer() const override;
    // The text the writer writes for the oids.
    QString exportString() const;
};
