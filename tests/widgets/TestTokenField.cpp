/*
 * Types into a token field's entry and checks how words become chips, how chips are selected and
 * removed, how completions are offered, and how the height grows with the rows. The fixture shows
 * a real window and focuses the entry, because popups, focus and geometry depend on it. Layout
 * work is posted as events, so the height test lets them run before it measures.
 */
#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "widgets/VLTokenField.h"

namespace {

// A token field under a label in a window, as a sheet lays it out.
class TokenField : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Keywords:"), &window));
        // Top alignment and the stretch below leave spare window height outside the field, so its
        // height is its own.
        layout->addWidget(field, 0, Qt::AlignTop);
        layout->addStretch();
        field->setBaseHeight(base);
        window.resize(260, 240);
        window.show();
        // A fatal failure here makes the test framework skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        field->entry()->setFocus();
    }
    void type(const QString &text) { QTest::keyClicks(field->entry(), text); }
    // Runs pending events, among them the layout requests that give widgets their new geometry.
    void settle() { QCoreApplication::processEvents(); }

    const int base = 24;
    QWidget window;
    // The window owns the field as its parent, and must be declared first because it is needed
    // here.
    VLTokenField *field = new VLTokenField(&window);
};

} // namespace

TEST_F(TokenField, ReturnOrACommaEndsAWordAndEachWordIsAChip)
{
    QSignalSpy changes(field, &VLTokenField::tokensChanged);
    type(QStringLiteral("history"));
    QTest::keyClick(field->entry(), Qt::Key_Return);
    // The comma ends the word, and the spaces around "rome" are trimmed off.
    type(QStringLiteral(" rome ,"));
    type(QStringLiteral("   "));
    QTest::keyClick(field->entry(), Qt::Key_Return);
    EXPECT_EQ(field->tokens(), QStringList({"history", "rome"}));
    EXPECT_EQ(changes.count(), 2) << "a blank word is no word";
    ASSERT_EQ(field->chips().size(), 2);
    EXPECT_EQ(field->chips().at(1)->text(), "rome");
    EXPECT_TRUE(field->entry()->text().isEmpty());
    EXPECT_LT(field->chips().at(0)->geometry().right(), field->chips().at(1)->geometry().left());
    EXPECT_LT(field->chips().at(1)->geometry().right(), field->entry()->geometry().left());
}

TEST_F(TokenField, BackspaceAtTheStartSelectsTheLastChipThenRemovesIt)
{
    field->setTokens({"a", "b"});
    // Created after `setTokens`, so that only changes made by keys are counted.
    QSignalSpy changes(field, &VLTokenField::tokensChanged);
    type(QStringLiteral("x"));
    QTest::keyClick(field->entry(), Qt::Key_Backspace);
    EXPECT_EQ(field->selectedChip(), -1) << "a Backspace in typed text erases the text";
    // The entry is empty now, so this press selects chip 1, "b", without removing it; the next one
    // removes it. Selecting emits no change, hence a count of 1.
    QTest::keyClick(field->entry(), Qt::Key_Backspace);
    EXPECT_EQ(field->selectedChip(), 1);
    EXPECT_EQ(field->tokens(), QStringList({"a", "b"}));
    QTest::keyClick(field->entry(), Qt::Key_Backspace);
    EXPECT_EQ(field->tokens(), QStringList({"a"}));
    EXPECT_EQ(field->selectedChip(), -1);
    EXPECT_EQ(changes.count(), 1);
    QTest::keyClick(field->entry(), Qt::Key_Backspace);
    type(QStringLiteral("c"));
    EXPECT_EQ(field->selectedChip(), -1) << "typing lets the chip go";
    EXPECT_EQ(field->tokens(), QStringList({"a"}));
}

TEST_F(TokenField, TheOwnersCompletionsAreOfferedAsTheyAreAndOneIsTaken)
{
    QStringList asked;
    // The owner is asked after each typed character. An empty optional means it offers nothing,
    // which keeps the popup closed.
    field->setCompletionFunction([&asked](const QString &typed) -> std::optional<QStringList> {
        asked.append(typed);
        if (typed.startsWith(QLatin1Char('x')))
            return std::nullopt;
        return QStringList {QStringLiteral("Zulu"), QStringLiteral("Alpha")};
    });
    type(QStringLiteral("al"));
    EXPECT_EQ(asked, QStringList({"a", "al"}));
    // Neither sorted nor filtered: "Zulu" stays first although it does not begin with "al".
    EXPECT_EQ(field->completions(), QStringList({"Zulu", "Alpha"}));
    QAbstractItemView *popup = field->completer()->popup();
    EXPECT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->model()->rowCount(), 2);
    EXPECT_EQ(popup->model()->index(0, 0).data().toString(), "Zulu") << "in the owner's order";
    // Stands in for picking the entry in the popup; "Alpha" becomes a token in place of the typed
    // "al".
    Q_EMIT field->completer()->activated(QStringLiteral("Alpha"));
    EXPECT_EQ(field->tokens(), QStringList({"Alpha"}));
    EXPECT_FALSE(popup->isVisible());

    field->entry()->clear();
    type(QStringLiteral("x"));
    EXPECT_EQ(field->completions(), std::nullopt);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(TokenField, TheHeightFollowsTheRowsWithTheTopEdgeFixed)
{
    settle();
    // Read after the first layout pass, as the position is not settled before it.
    const int top = field->y();
    EXPECT_EQ(field->height(), base);
    field->setTokens({"one", "two"});
    settle();
    EXPECT_EQ(field->rowCount(), 1);
    EXPECT_EQ(field->height(), base);

    field->setTokens({"first keyword", "second keyword", "third keyword", "fourth"});
    settle();
    // The height sums below hold only if the words wrap into exactly two and then three rows at
    // this window width.
    ASSERT_EQ(field->rowCount(), 2);
    const int twoRows = field->height();
    EXPECT_GT(twoRows, base);
    EXPECT_EQ(field->y(), top);
    // One row more: one row's height and the gap before it.
    field->setTokens({"first keyword", "second keyword", "third keyword", "fourth", "fifth keyword", "sixth one",
        "seventh keyword"});
    settle();
    ASSERT_EQ(field->rowCount(), 3);
    // Going from two rows to three must add as much as going from one to two, where one row is
    // `base` high.
    EXPECT_EQ(field->height() - twoRows, twoRows - base);
    EXPECT_EQ(field->y(), top);

    field->setTokens({"one"});
    settle();
    EXPECT_EQ(field->height(), base);
    // One row fits in 24, so a height of 40 can come only from the new base.
    field->setBaseHeight(40);
    settle();
    EXPECT_EQ(field->height(), 40) << "never below the base height";
}
