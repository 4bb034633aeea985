/*
 * Sends key events straight to a table view and compares the strings its owner records in `heard`
 * with the expected ones. The typed text and the time it is aged by belong to the view class, not
 * to one table, so they outlast a test and are shared between tables; the fixture resets both
 * before a test starts. Tests of typing speed set that time back instead of waiting. The last two
 * tests use the text buffer alone, without a table.
 */
#include <QDateTime>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "widgets/VLTableView.h"
#include "widgets/VLTypeAheadBuffer.h"

namespace {

using VLTest::PreviewingDelegate;
using VLTest::TableHost;

class TableKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The delegate counts preview requests, so a test can tell a Space that reached it from
        // one that did not.
        host.table->setDelegate(&previewer);
        // The buffer is static, so text typed in an earlier test would otherwise still be in it.
        VLTableView::typeAheadBuffer().clear();
        startTypingAfresh();
    }

    // Ten seconds is well past the half second within which keys join up, so the next character
    // begins a new text.
    static void startTypingAfresh() { VLTableView::setTypeAheadDate(QDateTime::currentDateTimeUtc().addSecs(-10)); }

    // The event is delivered synchronously and without a shown or focused window, so `heard` can
    // be checked as soon as this returns.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(host.table, &event);
    }

    TableHost<VLTableView> host {10, 10};
    PreviewingDelegate previewer;
};

TEST_F(TableKeys, EachKeyBecomesItsMessageOrNone)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // True selects row 3 before the key, false clears the selection.
        bool withSelection;
        // An empty list means the owner must hear nothing of the key.
        QStringList heard;
    };
    // Sent as the text of the Backspace and Delete cases, which shows that this character is not
    // taken for typed text.
    const QString del(QChar(127));
    // Alt turns force=0 into force=1, while Shift makes no difference to Return but silences the
    // keypad's Enter. Left and Right alone are moves; with Ctrl an arrow is reported by its key
    // code instead, and Ctrl-Down does so even without a selection.
    const Case cases[] = {
        {"Delete", Qt::Key_Backspace, Qt::NoModifier, del, true, {"remove force=0"}},
        {"Alt-Delete", Qt::Key_Backspace, Qt::AltModifier, del, true, {"remove force=1"}},
        {"Forward Delete", Qt::Key_Delete, Qt::NoModifier, del, true, {"remove force=0"}},
        {"Alt-Forward Delete", Qt::Key_Delete, Qt::AltModifier, del, true, {"remove force=1"}},
        {"Delete without a selection", Qt::Key_Backspace, Qt::NoModifier, del, false, {}},
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r", true, {"edit"}},
        {"Shift-Return", Qt::Key_Return, Qt::ShiftModifier, "\r", true, {"edit"}},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", true, {"edit"}},
        {"keypad Enter with Shift", Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier, "\r", true, {}},
        {"Return without a selection", Qt::Key_Return, Qt::NoModifier, "\r", false, {}},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", false, {"tab"}},
        {"Left", Qt::Key_Left, Qt::NoModifier, {}, true, {"move left"}},
        {"Right", Qt::Key_Right, Qt::NoModifier, {}, true, {"move right"}},
        {"Alt-Right", Qt::Key_Right, Qt::AltModifier, {}, true, {"move right"}},
        {"Ctrl-Left", Qt::Key_Left, Qt::ControlModifier, {}, true, {QStringLiteral("arrow %1").arg(Qt::Key_Left)}},
        {"Ctrl-Right", Qt::Key_Right, Qt::ControlModifier, {}, true, {QStringLiteral("arrow %1").arg(Qt::Key_Right)}},
        {"Ctrl-Up", Qt::Key_Up, Qt::ControlModifier, {}, true, {QStringLiteral("arrow %1").arg(Qt::Key_Up)}},
        {"Ctrl-Down", Qt::Key_Down, Qt::ControlModifier, {}, false, {QStringLiteral("arrow %1").arg(Qt::Key_Down)}},
        {"Up", Qt::Key_Up, Qt::NoModifier, {}, true, {}},
        {"a letter", Qt::Key_A, Qt::NoModifier, "a", false, {"type a"}},
        {"a capital", Qt::Key_A, Qt::ShiftModifier, "A", false, {"type A"}},
        {"a digit", Qt::Key_7, Qt::NoModifier, "7", false, {"type 7"}},
        {"a comma", Qt::Key_Comma, Qt::NoModifier, ",", false, {}},
    };
    for (const Case &c : cases) {
        host.select(c.withSelection ? QList<int> {3} : QList<int> {});
        host.owner.heard.clear();
        // Without this the cases would run together: "A" straight after "a" would be heard as
        // "type aA" rather than "type A".
        startTypingAfresh();
        press(c.key, c.modifiers, c.text);
        EXPECT_EQ(host.owner.heard, c.heard) << c.name;
        EXPECT_EQ(previewer.previews, 0) << c.name;
    }
}

TEST_F(TableKeys, DeleteOrReturnWithoutASelectionEndTheTypedTextAndGoToTheTable)
{
    // Three rounds run well within half a second, so "b" alone at the start of a round also proves
    // that the key before it emptied the text; otherwise the second round would read "bb".
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return}) {
        host.select({});
        press(Qt::Key_B, Qt::NoModifier, "b");
        ASSERT_EQ(VLTableView::typeAheadBuffer().text(), "b");
        press(key);
        EXPECT_EQ(VLTableView::typeAheadBuffer().text(), "") << key;
    }
    // No "remove" or "edit" stands between the typed letters, so without a selection the owner is
    // not told of these keys.
    EXPECT_EQ(host.owner.heard, (QStringList {"type b", "type b", "type b"}));
}

TEST_F(TableKeys, AnEmptyTableHasNoSelectionToRemoveOrEdit)
{
    TableHost<VLTableView> empty(0, 10);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(empty.table, &event);
    EXPECT_TRUE(empty.owner.heard.isEmpty());
}

TEST_F(TableKeys, SpaceGoesToAPreviewingDelegateOnly)
{
    press(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(previewer.previews, 1);

    // A plain delegate that does not preview: Space then ends the typed text "b", and the count
    // stays at 1.
    VLTableViewDelegate silent;
    host.table->setDelegate(&silent);
    press(Qt::Key_B, Qt::NoModifier, "b");
    press(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(previewer.previews, 1);
    EXPECT_EQ(VLTableView::typeAheadBuffer().text(), "");

    // With no delegate at all Space must still be handled, and the table lets go of `silent`
    // before it leaves scope.
    host.table->setDelegate(nullptr);
    press(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(previewer.previews, 1);
}

TEST_F(TableKeys, UpAndDownStillMoveTheSelection)
{
    ASSERT_TRUE(host.show(true));
    host.table->setCurrentIndex(host.table->model()->index(3, 0));
    ASSERT_EQ(host.table->selectedRow(), 3);
    // From row 3, Down leads to 4 and two Ups lead to 2, moved by the table itself, with nothing
    // sent to the owner.
    QTest::keyClick(host.table, Qt::Key_Down);
    EXPECT_EQ(host.table->selectedRow(), 4);
    QTest::keyClick(host.table, Qt::Key_Up);
    QTest::keyClick(host.table, Qt::Key_Up);
    EXPECT_EQ(host.table->selectedRow(), 2);
    EXPECT_TRUE(host.owner.heard.isEmpty());
}

TEST_F(TableKeys, AnOwnerThatDoesNotAnswerTabOrArrowsLeavesEverythingAsItWas)
{
    // The base class data source answers nothing. Qt's own handling of Tab and the side arrows
    // could move the focus or the current cell, so focus, current row and selection are checked
    // after each key.
    VLTableViewDataSource silent;
    host.table->setDataSource(&silent);
    ASSERT_TRUE(host.show(true));
    host.table->setCurrentIndex(host.table->model()->index(3, 0));
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Left}) {
        QTest::keyClick(host.table, key);
        EXPECT_TRUE(host.table->hasFocus()) << key;
        EXPECT_EQ(host.table->currentIndex().row(), 3) << key;
        EXPECT_EQ(host.table->selectedRow(), 3) << key;
    }
}

TEST_F(TableKeys, KeysThatTypeNothingGoToTheTableAndKeepTheTypedText)
{
    // Shift and the dead accent carry no text, so they neither add to the buffer nor clear it: "B"
    // still joins "a" and gives "aB".
    press(Qt::Key_A, Qt::NoModifier, "a");
    press(Qt::Key_Shift, Qt::ShiftModifier);
    press(Qt::Key_Dead_Acute);
    press(Qt::Key_B, Qt::ShiftModifier, "B");
    EXPECT_EQ(host.owner.heard, (QStringList {"type a", "type aB"}));
}

class TypeAhead : public TableKeys
{
protected:
    // Pretends the last key came this many milliseconds ago, which replaces the stored time and so
    // avoids sleeping. The key code is unknown on purpose: the character alone has to decide what
    // happens.
    void typeAfter(VLTableView *table, qint64 milliseconds, const QString &character)
    {
        VLTableView::setTypeAheadDate(QDateTime::currentDateTimeUtc().addMSecs(-milliseconds));
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QCoreApplication::sendEvent(table, &event);
    }
};

TEST_F(TypeAhead, KeysWithinHalfASecondGrowTheTextLaterOnesStartAgain)
{
    // "a" after ten seconds starts a text, "b" after 300 ms extends it to "ab", and "b" after 600
    // ms is past the limit and stands alone.
    typeAfter(host.table, 10000, "a");
    typeAfter(host.table, 300, "b");
    typeAfter(host.table, 600, "b");
    EXPECT_EQ(host.owner.heard, (QStringList {"type a", "type ab", "type b"}));
}

TEST_F(TypeAhead, ACommaStartsTheTextAgain)
{
    typeAfter(host.table, 10000, "a");
    // The comma sends no message but empties the text; otherwise "b", only 100 ms later, would
    // give "ab".
    typeAfter(host.table, 100, ",");
    typeAfter(host.table, 100, "b");
    EXPECT_EQ(host.owner.heard, (QStringList {"type a", "type b"}));
}

TEST_F(TypeAhead, TwoTablesShareTheText)
{
    TableHost<VLTableView> other(5, 10);
    typeAfter(host.table, 10000, "a");
    typeAfter(other.table, 200, "b");
    EXPECT_EQ(host.owner.heard, QStringList {"type a"});
    // The second table continues the "a" typed in the first, yet the message "type ab" goes to the
    // second table's owner alone.
    EXPECT_EQ(other.owner.heard, QStringList {"type ab"});
}

TEST(TypeAheadBuffer, LettersMarksAndNumbersOfAnyScriptAreAlphanumeric)
{
    struct Case
    {
        char32_t character;
        bool alphanumeric;
    };
    // Besides plain letters and digits, this has an accented letter, a combining accent on its
    // own, an Arabic-Indic digit, a Chinese character and a letter beyond U+FFFF. The emoji also
    // lies beyond U+FFFF but is a symbol, so it must fail.
    const Case cases[] = {{U'a', true}, {U'Z', true}, {U'5', true}, {U'\u00e9', true}, {U'\u0301', true},
        {U'\u0663', true}, {U'\u4e2d', true}, {U'\U0001D400', true}, {U',', false}, {U' ', false}, {U'-', false},
        {U'\r', false}, {U'\x7f', false}, {U'\U0001F600', false}};
    // The cast makes the code point print as a hexadecimal number, such as 4e2d, when a case
    // fails.
    for (const Case &c : cases)
        EXPECT_EQ(VLTypeAheadBuffer::isAlphanumeric(c.character), c.alphanumeric) << std::hex << quint32(c.character);
}

TEST(TypeAheadBuffer, CharactersBeyondTheBasicPlaneAreAddedWhole)
{
    VLTypeAheadBuffer buffer;
    buffer.append(U'x');
    // U+1D400 needs two QChars, so the text is three units long; cutting the value to 16 bits
    // would lose the character. `append` returns the whole text so far, including the "x".
    EXPECT_EQ(buffer.append(U'\U0001D400'), QStringLiteral("x") + QString::fromUcs4(U"\U0001D400", 1));
    buffer.clear();
    EXPECT_EQ(buffer.text(), "");
}

} // namespace
