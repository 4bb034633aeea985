/*
 * Checks a pane that shows one of six text sections of an item, with a chooser to pick the
 * section. The fixture puts the pane inside a container inside a fake item source, and the pane
 * gets its item from that source among its ancestors. A test changes the source or the item, lets
 * the notifier signal it, then reads back the pane's plain text, chosen section or chooser state.
 * Nothing is shown until a test calls show() or sets the source's item itself.
 */
#include <QTextEdit>
#include <gtest/gtest.h>

#include "ForcedLook.h"
#include "LibraryFixture.h"
#include "foundation/VLLook.h"
#include "foundation/VLValueTransformer.h"
#include "widgets/VLDetailItemSource.h"
#include "widgets/VLItemChangeNotifier.h"
#include "widgets/VLPopUpButton.h"
#include "widgets/VLTwiddleView.h"

namespace {

using VLTest::ForcedLook;

// A view around the panes that shows one item, as the detail view does.
class FakeItemSource : public QWidget, public VLDetailItemSource
{
public:
    VLItem *shownItem() const override { return item; }
    VLItemChangeNotifier *itemChangeNotifier() override { return &notifier; }

    // The item is stored before the signal goes out, so a listener that asks shownItem() in
    // response already reads the new one. Null stands for no item.
    void show(VLItem *shown)
    {
        item = shown;
        Q_EMIT notifier.itemChanged();
    }

    VLItem *item = nullptr;
    VLItemChangeNotifier notifier;
};

struct TwiddleFixture : ::testing::Test
{
    static void SetUpTestSuite() { VLValueTransformer::registerStandardTransformers(); }

    TwiddleFixture()
        : pane(new VLTwiddleView(&container))
        , item(library.insertItem())
    {
        // The pane was built while the container had no parent, so it meets its source only
        // afterwards.
        container.setParent(&source);
        item->setValue(QStringLiteral("productDescription"), QStringLiteral("A long story"));
        item->setValue(QStringLiteral("notes"), QStringLiteral("Signed copy"));
    }

    QString shownText() const { return pane->textView()->toPlainText(); }

    void choose(const QString &title)
    {
        // Setting the chooser's text picks the entry, and selectView() then makes the pane act on
        // it.
        pane->popUpButton()->setCurrentText(title);
        pane->selectView();
    }

    LibraryFixture library;
    FakeItemSource source;
    // The pane sits a level below the source, as in the detail view's stack.
    QWidget container;
    // The container owns the pane. As the container is declared after the source, it is destroyed
    // first and leaves the source's children before the source goes.
    VLTwiddleView *pane;
    VLItem *item;
};

TEST_F(TwiddleFixture, TheChooserListsTheSixSectionsInOrder)
{
    QStringList titles;
    for (int index = 0; index < pane->popUpButton()->count(); ++index)
        titles.append(pane->popUpButton()->itemText(index));
    EXPECT_EQ(titles, QStringList({"Description", "Notes", "Languages", "Lending", "Condition", "Keywords"}));
}

TEST_F(TwiddleFixture, ANewPaneTakesTheFirstSectionItsNeighboursDoNotShow)
{
    struct Case
    {
        QStringList neighbours;
        QString expected;
    };
    const Case cases[] = {
        {{}, "Description"},
        {{"Description", "Notes"}, "Languages"},
        {{"Notes"}, "Description"},
        {{"Description", "Notes", "Languages", "Lending", "Condition", "Keywords"}, "Keywords"},
    };
    for (const Case &c : cases) {
        // Index 3 is "Lending", which no case expects, so a right answer cannot be left over from
        // the turn before. With all six sections taken, the last one is expected.
        pane->popUpButton()->setCurrentIndex(3);
        pane->handlePriorViewNames(c.neighbours);
        EXPECT_EQ(pane->selectedViewName(), c.expected) << c.neighbours.join(u',').toStdString();
    }
}

TEST_F(TwiddleFixture, TheTextShowsTheChosenSectionOfTheShownItemAndFollowsItsChanges)
{
    source.show(item);
    pane->handlePriorViewNames({});
    EXPECT_EQ(shownText(), "A long story");
    choose(QStringLiteral("Notes"));
    EXPECT_EQ(shownText(), "Signed copy");
    item->setValue(QStringLiteral("notes"), QStringLiteral("Signed and dated"));
    // The test sends the signal by hand after changing the value, as the pane is expected to read
    // again on itemChanged().
    Q_EMIT source.notifier.itemChanged();
    EXPECT_EQ(shownText(), "Signed and dated");
    source.show(nullptr);
    EXPECT_EQ(shownText(), "");
}

TEST_F(TwiddleFixture, KeywordsShowAsOneCommaSeparatedText)
{
    item->setValue(QStringLiteral("keywords"), QStringList {"a", "b"});
    source.show(item);
    choose(QStringLiteral("Keywords"));
    EXPECT_EQ(shownText(), "a, b");
}

TEST_F(TwiddleFixture, OutsideAnItemSourceAChoiceChangesNothing)
{
    source.show(item);
    pane->handlePriorViewNames({});
    ASSERT_EQ(shownText(), "A long story");
    // This widget is no item source. It also becomes the pane's owner and deletes it when the test
    // body ends, so the fixture's pointer must not be used after that.
    QWidget elsewhere;
    pane->setParent(&elsewhere);
    choose(QStringLiteral("Notes"));
    EXPECT_EQ(shownText(), "A long story");
    // Still bound to the description of the source it had.
    item->setValue(QStringLiteral("productDescription"), QStringLiteral("A shorter story"));
    Q_EMIT source.notifier.itemChanged();
    EXPECT_EQ(shownText(), "A shorter story");

    VLTwiddleView lonePane;
    lonePane.handlePriorViewNames({});
    EXPECT_EQ(lonePane.selectedViewName(), "Description");
    EXPECT_EQ(lonePane.textView()->toPlainText(), "");
}

TEST_F(TwiddleFixture, TheChooserIsDisabledWhileNoItemIsShown)
{
    pane->updateForNewView();
    EXPECT_FALSE(pane->popUpButton()->isEnabled());
    source.show(item);
    EXPECT_TRUE(pane->popUpButton()->isEnabled());
    source.show(nullptr);
    EXPECT_FALSE(pane->popUpButton()->isEnabled());
    // The chooser is already disabled here, so if the pane still followed, the next show() would
    // enable it.
    pane->stopFollowing();
    source.show(item);
    EXPECT_FALSE(pane->popUpButton()->isEnabled()) << "a pane that stopped following ignores the item";
}

TEST_F(TwiddleFixture, UpdatingForANewViewReadsTheTextAgain)
{
    pane->handlePriorViewNames({"Description"});
    ASSERT_EQ(shownText(), "");
    // Setting the field directly sends no signal, so the text can come only from
    // updateForNewView(). The section is "Notes", since "Description" was given as taken.
    source.item = item;
    pane->updateForNewView();
    EXPECT_EQ(shownText(), "Signed copy");
}

TEST_F(TwiddleFixture, TheChooserFollowsTheLook)
{
    for (ForcedLook::Look look : {ForcedLook::Dark, ForcedLook::Light}) {
        // The forced look lasts for one turn of the loop, and the default look is fetched while it
        // is in force.
        const ForcedLook forced(look);
        const std::shared_ptr<VLLook> current = VLLook::defaultLook();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(pane->popUpButton()->cell().usingHUD(), look == ForcedLook::Dark) << ForcedLook::name(look);
        EXPECT_EQ(pane->popUpButton()->cell().textColor(), current->labelActiveColor()) << ForcedLook::name(look);
    }
}

} // namespace
