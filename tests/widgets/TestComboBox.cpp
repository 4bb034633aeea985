/*
 * Checks the inline completion of a combo box, first as a plain search and then through typed
 * keys. The table of cases feeds VLComboBoxCell::completedString, which gives a value and its
 * place in the list. ComboFixture fills a real box with 62 values and types into its line edit,
 * then looks at the text, the selected tail, the current index and the scrolled list.
 */
#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "widgets/VLComboBox.h"
#include "widgets/VLComboBoxCell.h"

namespace {

struct CompletionCase
{
    const char *typed;
    const char *completion;
    int index;
};

// Case does not matter and list order decides: "ab" starts both values and gives the first. "abc"
// does not start "Abbey" and goes on to the second. Empty text starts any value, while "abbeys" is
// longer than the value it resembles and finds nothing.
const CompletionCase completionCases[] = {
    {"ab", "Abbey", 0},
    {"AB", "Abbey", 0},
    {"abc", "abc", 1},
    {"", "Abbey", 0},
    {"x", "", -1},
    {"abbeys", "", -1},
};

TEST(ComboBoxCompletion, FirstValueInListOrderThatTheTypedTextStarts)
{
    const QStringList values {QStringLiteral("Abbey"), QStringLiteral("abc")};
    for (const CompletionCase &c : completionCases) {
        const VLComboBoxCell::Completion completion
            = VLComboBoxCell::completedString(values, QString::fromLatin1(c.typed));
        EXPECT_EQ(completion.text, QString::fromLatin1(c.completion)) << c.typed;
        EXPECT_EQ(completion.index, c.index) << c.typed;
    }
    // Empty text finds the first value only if there is one.
    EXPECT_EQ(VLComboBoxCell::completedString({}, QString()).index, -1);
    // A value listed twice is found at its first place.
    EXPECT_EQ(
        VLComboBoxCell::completedString({QStringLiteral("b"), QStringLiteral("b")}, QStringLiteral("b")).index, 0);
}

// Many values before and after the two, so that showing the match at the top of the list means
// scrolling.
struct ComboFixture : ::testing::Test
{
    ComboFixture()
    {
        for (int index = 0; index < 30; ++index)
            box.addItem(QStringLiteral("c%1").arg(index));
        box.addItems({QStringLiteral("Abbey"), QStringLiteral("abc")});
        for (int index = 0; index < 30; ++index)
            box.addItem(QStringLiteral("z%1").arg(index));
        // Undoes the selection that filling the box makes, so typing starts in an empty field. The
        // two matches are at 30 and 31, after the thirty values before them.
        box.setCurrentIndex(-1);
        box.resize(160, 22);
    }

    VLComboBox box;
};

TEST_F(ComboFixture, TypingCompletesInlineWithTheTailSelectedAndTheMatchAtTheTop)
{
    box.showPopup();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("ab"));
    EXPECT_EQ(box.currentText(), QStringLiteral("Abbey"));
    EXPECT_EQ(box.lineEdit()->selectedText(), QStringLiteral("bey"));
    // The cursor stays behind the typed letters with the tail selected, which is why the next key
    // replaces "bey".
    EXPECT_EQ(box.lineEdit()->cursorPosition(), 2);
    EXPECT_EQ(box.currentIndex(), 30);
    EXPECT_EQ(box.view()->currentIndex().row(), 30);
    EXPECT_EQ(box.view()->indexAt(QPoint(2, 2)).row(), 30) << "the match is scrolled to the top of the list";
    box.hidePopup();

    // Typing on replaces the completed tail.
    QTest::keyClicks(box.lineEdit(), QStringLiteral("c"));
    // "Ab" and "c" no longer start "Abbey", so the next value is taken, in its own capitals.
    EXPECT_EQ(box.currentText(), QStringLiteral("abc"));
    EXPECT_EQ(box.currentIndex(), 31);
}

TEST_F(ComboFixture, TextThatStartsNoValueStaysAsTypedAndDeletingCompletesNothing)
{
    QTest::keyClicks(box.lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(box.currentText(), QStringLiteral("x"));
    EXPECT_TRUE(box.lineEdit()->selectedText().isEmpty());

    box.lineEdit()->clear();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("a"));
    EXPECT_EQ(box.currentText(), QStringLiteral("Abbey"));
    // Deleting the completed tail leaves the typed part, in the value's capitalisation.
    QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(box.currentText(), QStringLiteral("A"));
    QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    // Empty text would match the first value, "c0", in the plain search; a deletion must not start
    // one, or the field could never be emptied.
    EXPECT_EQ(box.currentText(), QString());
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box.count(), 62) << "nothing typed is added to the list";
}

} // namespace
