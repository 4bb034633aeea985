#pragma once

#include <QString>

class QMessageBox;
class QWidget;
class VLSheetRegistry;

// The import wing's front door: registers its sheets, so that the library window's import commands
// and the chooser's rows for them are on.
namespace VLImportSheets {

// The strings table of the chooser and of the sheets' titles and buttons.
inline const QString stringsTable = QStringLiteral("ConfigImport");

void registerSheets(VLSheetRegistry &registry);

// A warning over an import sheet, which stays open under it; the alert goes away once answered.
QMessageBox *showWarning(QWidget *sheet, const QString &title, const QString &message);

} // namespace VLImportSheets
