/*
 * Checks the texts, icon and buttons of the alerts built by VLCategory, and which button the
 * Return and Escape keys stand for. Each alert is opened without blocking, gets one key press and
 * reports its result through the finished signal, which answerWithKey() catches and returns.
 */
#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "widgets/AlertCategory.h"

namespace {

// Sorted, so that the order in which the message box lists its buttons does not matter: "No" comes
// before "Yes".
QStringList buttonTitles(const QMessageBox &alert)
{
    QStringList titles;
    for (QAbstractButton *button : alert.buttons())
        titles << button->text();
    titles.sort();
    return titles;
}

// Opens the alert on its window as a user would meet it, presses a key and answers what it finished with.
int answerWithKey(QMessageBox &alert, Qt::Key key)
{
    // Stays -1 when the key did not finish the alert, which matches none of the expected buttons.
    int answer = -1;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(&alert, &QDialog::finished, &scope, [&answer](int result) { answer = result; });
    // open() returns at once, where exec() would block before the key could be sent.
    alert.open();
    EXPECT_EQ(alert.windowModality(), Qt::WindowModal);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&alert, &press);
    return answer;
}

TEST(AlertCategory, WarningHasTitleMessageAndOneButton)
{
    QWidget window;
    // Declared after the window, the alert is destroyed before it, so the window cannot delete it
    // a second time as its child.
    std::unique_ptr<QMessageBox> alert(
        VLCategory::warningAlertWithTitle(QStringLiteral("Cannot save"), QStringLiteral("The disk is full."), &window));
    EXPECT_EQ(alert->icon(), QMessageBox::Warning);
    EXPECT_EQ(alert->text(), QStringLiteral("Cannot save"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("The disk is full."));
    EXPECT_EQ(buttonTitles(*alert), QStringList {QStringLiteral("OK")});
    EXPECT_EQ(answerWithKey(*alert, Qt::Key_Return), QMessageBox::Ok);
}

TEST(AlertCategory, DestructiveWarningAnswersYesOnReturnAndNoOnEscape)
{
    struct Case
    {
        Qt::Key key;
        QMessageBox::StandardButton answer;
    };
    // Each key gets a new alert, since the first key already finishes the one it is sent to.
    for (const Case &c : {Case {Qt::Key_Return, QMessageBox::Yes}, Case {Qt::Key_Escape, QMessageBox::No}}) {
        QWidget window;
        std::unique_ptr<QMessageBox> alert(VLCategory::destructiveWarningAlertWithTitle(
            QStringLiteral("Delete the list?"), QStringLiteral("This cannot be undone."), &window));
        EXPECT_EQ(alert->icon(), QMessageBox::Warning);
        EXPECT_EQ(buttonTitles(*alert), (QStringList {QStringLiteral("No"), QStringLiteral("Yes")}));
        EXPECT_EQ(answerWithKey(*alert, c.key), c.answer);
    }
}

} // namespace
