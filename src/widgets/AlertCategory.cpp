/*
 * Builds warning boxes without opening them: a shared helper sets icon and texts, and each public
 * function adds its localized buttons. The buttons stay standard ones with replaced titles, so the
 * answer is the same StandardButton value in every language.
 */
#include "widgets/AlertCategory.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "platform/VLLocalizedString.h"

namespace {

QMessageBox *warningAlert(const QString &title, const QString &message, QWidget *parent)
{
    auto *alert = new QMessageBox(parent);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(title);
    alert->setInformativeText(message);
    return alert;
}

QAbstractButton *addButton(QMessageBox *alert, QMessageBox::StandardButton button, const QString &titleKey)
{
    alert->addButton(button);
    // button() finds only what is already in the box, so the button has to be added first.
    QAbstractButton *added = alert->button(button);
    added->setText(VLLocalizedString(titleKey));
    return added;
}

} // namespace

namespace VLCategory {

QMessageBox *warningAlertWithTitle(const QString &title, const QString &message, QWidget *parent)
{
    QMessageBox *alert = warningAlert(title, message, parent);
    addButton(alert, QMessageBox::Ok, QStringLiteral("OK"));
    return alert;
}

QMessageBox *destructiveWarningAlertWithTitle(const QString &title, const QString &message, QWidget *parent)
{
    QMessageBox *alert = warningAlert(title, message, parent);
    addButton(alert, QMessageBox::Yes, QStringLiteral("Yes"));
    addButton(alert, QMessageBox::No, QStringLiteral("No"));
    alert->setDefaultButton(QMessageBox::Yes);
    // Escape, and closing the box, count as No.
    alert->setEscapeButton(QMessageBox::No);
    return alert;
}

} // namespace VLCategory
