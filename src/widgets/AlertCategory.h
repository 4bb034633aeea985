#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// Warning alerts of sheets. The caller owns the alert, opens it with open() on its window and reads
// the answer from its finished() signal (a QMessageBox::StandardButton).
namespace VLCategory {

// A warning with one button, "OK".
QMessageBox *warningAlertWithTitle(const QString &title, const QString &message, QWidget *parent = nullptr);

// A warning with "Yes" (answered by Return) and "No" (answered by Escape).
QMessageBox *destructiveWarningAlertWithTitle(const QString &title, const QString &message, QWidget *parent = nullptr);

} // namespace VLCategory
