#pragma once

#include "export/VLExportFormatController.h"

// The BibTeX kind of book libraries: the window's command has the library write the file, so the
// kind only names itself and that command.
class VLExportToBibtexController : public VLExportFormatController
{
    Q_OBJECT

public:
    using VLExportFormatController::VLExportFormatController;

    QString title() const override;
    QString selectorString() const override { return QStringLiteral("exportItemsToBibtex"); }
};
