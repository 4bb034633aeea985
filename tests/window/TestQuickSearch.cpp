#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <algorithm>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "widgets/VLSearchField.h"
#include "widgets/VLTabView.h"
#include "window/VLQuickSearch.h"

namespace {

class QuickSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = library.open();
        ASSERT_NE(window, nullptr);
        field = window->searchField();
        ASSERT_NE(field, nullptr);
    }

    void type(const char *text) { QTest::keyClicks(field, QString::fromUtf8(text)); }
    void backspace() { QTest::keyClick(field, Qt::Key_Backspace); }
    VLItem *item(const char *title) const
    {
        for (const QString &oid : library.document->mainList()->itemOids()) {
            if (library.title(oid) == QString::fromUtf8(title))
                return library.document->itemForOid(oid);
        }
        return nullptr;
    }
    const VLQuickSearch &search() const { return window->quickSearch(); }
    QAbstractButton *segment(int mode) const
    {
        return window->viewModeSegmentedControl()->findChild<QButtonGroup *>()->button(mode);
    }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLSearchField *field = nullptr;
};

const QStringList holdingD {"The Hobbit", "an Apple a Day", "Middlemarch", "Dune", "beloved"};

TEST_F(QuickSearch, TheHitsShowInTheListOrderAndTheFirstIsSelected)
{
    type("d");
    EXPECT_TRUE(search().usingSearch());
    EXPECT_EQ(library.shownTitles(), holdingD);
    EXPECT_EQ(window->itemsTableView()->model()->rowCount(), holdingD.size());
    EXPECT_EQ(window->itemsTableView()->selectedRow(), 0);
    EXPECT_TRUE(window->statisticsTextField()->text().contains("5 books"))
        << window->statisticsTextField()->text().toStdString();
}

TEST_F(QuickSearch, CaseIsIgnoredAndTheTermIsKeptLowerCased)
{
    type("MIDDLE");
    EXPECT_EQ(library.shownTitles(), QStringList {"Middlemarch"});
    EXPECT_EQ(search().searchString(), "middle");
}

TEST_F(QuickSearch, ALetterMoreTestsOnlyTheLastHitsAndADeletionTestsAllAgain)
{
    type("d");
    // Changed between the keystrokes: it holds the longer term but was no hit of the shorter one.
    VLItem *changed = item("Zebra Crossing");
    changed->setValue(QStringLiteral("title"), QStringLiteral("Dune Messiah"));
    library.document->updateOid(changed->oid());
    type("u");
    EXPECT_EQ(library.shownTitles(), QStringList {"Dune"});

    backspace();
    EXPECT_EQ(library.shownTitles(),
        (QStringList {"The Hobbit", "an Apple a Day", "Dune Messiah", "Middlemarch", "Dune", "beloved"}));
    type("u");
    EXPECT_EQ(library.shownTitles(), (QStringList {"Dune Messiah", "Dune"}));
}

TEST_F(QuickSearch, TheFoldedTextsAnswerAsTheItemsOwnSearch)
{
    const QStringList terms {"the", "d", "TOLKIEN", "émile", "E\u0301mile", "fantasy dragons", "hobbit j", "22", "x",
        "tale of two", "tolkien christopher"};
    auto check = [&](const char *stage) {
        for (const QString &oid : library.document->mainList()->itemOids()) {
            const VLItem *searched = library.document->itemForOid(oid);
            const QString text = VLQuickSearch::foldedText(*searched);
            for (const QString &term : terms) {
                const QString composed = term.normalized(QString::NormalizationForm_C);
                EXPECT_EQ(text.contains(composed, Qt::CaseInsensitive), searched->containsString(term))
                    << stage << " " << library.title(oid).toStdString() << " " << term.toStdString();
                EXPECT_EQ(VLQuickSearch::holds(VLQuickSearch::caseFolded(text), VLQuickSearch::caseFolded(composed)),
                    searched->containsString(term))
                    << stage << " case-folded " << library.title(oid).toStdString() << " " << term.toStdString();
            }
        }
    };
    check("as made");
    item("Dune")->setValue(QStringLiteral("genre"), QStringLiteral("The Tale"));
    item("Dune")->setKeywords({QStringLiteral("x"), QStringLiteral("Émile")});
    item("Dune")->setValue(QStringLiteral("notes"), QStringLiteral("hobbit j"));
    check("after edits");
}

TEST(QuickSearchTexts, ACaseFoldedTextHoldsATermExactlyWhenTheTextHoldsItIgnoringCase)
{
    // Matches at the start, in the middle and at the very end of texts shorter and longer than a
    // few units, letters whose folding is not plain lower-casing, and pairs of surrogates.
    const QStringList texts {"", "a", "Ab", "The Hobbit, or There and Back Again", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzy",
        "STRASSE Straße ß ẞ", "ΣΊΣΥΦΟΣ σίσυφος ς", "\u212Aelvin KELVIN", "İstanbul ISTANBUL ı",
        "\U00010400\U00010428 deseret \U00010401x", "émile E\u0301mile ÉMILE", "0306406152 9791034304516"};
    QStringList terms {"zzy", "strasse", "kelvin", "σισυφοσ", "istanbul", "émile", "x y", "0306406153", "A"};
    for (const QString &text : texts) {
        for (qsizetype start = 0; start < text.size(); ++start) {
            for (qsizetype length = 1; length <= 9 && start + length <= text.size(); ++length) {
                const QString part = text.mid(start, length);
                terms << part << part.toUpper() << part.toLower();
            }
        }
    }
    for (const QString &term : std::as_const(terms)) {
        if (std::any_of(term.begin(), term.end(), [](QChar unit) { return unit.isSurrogate(); }))
            continue;
        for (const QString &text : texts) {
            EXPECT_EQ(VLQuickSearch::holds(VLQuickSearch::caseFolded(text), VLQuickSearch::caseFolded(term)),
                text.contains(term, Qt::CaseInsensitive))
                << text.toStdString() << " / " << term.toStdString();
        }
    }
}

TEST(QuickSearchTexts, EveryUnitIsCaseFoldedAsOnItsOwn)
{
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        const QChar unit = QChar(char16_t(code));
        const char32_t expected = unit.isSurrogate() ? code : QChar::toCaseFolded(code);
        ASSERT_EQ(uint(VLQuickSearch::caseFolded(QStringView(&unit, 1)).at(0).unicode()), uint(expected)) << uint(code);
    }
}

TEST_F(QuickSearch, ALetterMoreAfterASortTestsTheHitsInTheirShownOrder)
{
    type("a");
    VLColoredRowTableView *table = window->itemsTableView();
    const int title = window->modelOfTable(table)->columnForIdentifier(QStringLiteral("title"));
    ASSERT_GE(title, 0);
    clickHeader(table, title);
    clickHeader(table, title);
    const QStringList sorted = window->displayedOids();
    QStringList expected;
    for (const QString &oid : sorted) {
        if (library.document->itemForOid(oid)->containsString(QStringLiteral("an")))
            expected.append(oid);
    }
    ASSERT_GE(expected.size(), 2);
    type("n");
    EXPECT_EQ(window->displayedOids(), expected);
    EXPECT_TRUE(window->statisticsTextField()->text().startsWith(QStringLiteral("%1 books").arg(expected.size())))
        << window->statisticsTextField()->text().toStdString();
    // The next letter narrows those again.
    type("d");
    QStringList again;
    for (const QString &oid : std::as_const(expected)) {
        if (library.document->itemForOid(oid)->containsString(QStringLiteral("and")))
            again.append(oid);
    }
    EXPECT_EQ(window->displayedOids(), again);
}

TEST_F(QuickSearch, AnItemChangeDropsTheKeptTexts)
{
    type("d");
    EXPECT_TRUE(search().holdsScopeTexts());
    VLItem *changed = item("Zebra Crossing");
    changed->setValue(QStringLiteral("title"), QStringLiteral("Dune Messiah"));
    library.document->updateOid(changed->oid());
    EXPECT_FALSE(search().holdsScopeTexts());
    backspace();
    type("d");
    EXPECT_EQ(library.shownTitles(),
        (QStringList {"The Hobbit", "an Apple a Day", "Dune Messiah", "Middlemarch", "Dune", "beloved"}));
    EXPECT_TRUE(search().holdsScopeTexts());
}

TEST_F(QuickSearch, EmptyingTheFieldEndsTheSearch)
{
    type("du");
    backspace();
    backspace();
    EXPECT_FALSE(search().usingSearch());
    EXPECT_TRUE(search().searchString().isEmpty());
    EXPECT_EQ(library.shownTitles().size(), 12);
    // A single letter after an empty search tests the whole list.
    type("d");
    EXPECT_EQ(library.shownTitles(), holdingD);
}

TEST_F(QuickSearch, ABookCodeWithThe978PrefixIsSearchedAsItsIsbn)
{
    item("Dune")->setValue(QStringLiteral("isbn"), QStringLiteral("0306406152"));
    item("Ulysses")->setValue(QStringLiteral("isbn"), QStringLiteral("9791034304516"));
    struct Case
    {
        const char *typed;
        const char *searched;
        const char *hit;
    };
    const Case cases[] = {{"9780306406157", "0306406152", "Dune"}, {"9791034304516", "9791034304516", "Ulysses"}};
    for (const Case &c : cases) {
        field->clear();
        type(c.typed);
        EXPECT_EQ(search().searchString(), c.searched) << c.typed;
        EXPECT_EQ(library.shownTitles(), QStringList {c.hit}) << c.typed;
    }
}

TEST_F(QuickSearch, OnlyTheSelectedListIsSearched)
{
    window->itemListsTableView()->selectRow(1);
    type("e");
    EXPECT_EQ(library.shownTitles(), (QStringList {"The Hobbit", "Middlemarch", "The Hobbit", "beloved"}));
    window->itemListsTableView()->selectRow(0);
    type("z");
    EXPECT_EQ(library.shownTitles(), QStringList {"Zebra Crossing"});
}

TEST_F(QuickSearch, ANewListEndsTheSearchAndTheNextLetterSearchesItWhole)
{
    type("z");
    window->itemListsTableView()->selectRow(2);
    EXPECT_FALSE(search().usingSearch());
    EXPECT_TRUE(search().searchString().isEmpty());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(library.shownTitles(), QStringList {"Dune"});
    type("u");
    EXPECT_EQ(library.shownTitles(), QStringList {"Dune"});
}

TEST_F(QuickSearch, TheSameTermOverAListChangedMeanwhileShowsItsNewOrder)
{
    window->itemListsTableView()->selectRow(1);
    type("e");
    VLList *favourites = library.list("Favourites");
    QStringList reversed = favourites->itemOids();
    std::reverse(reversed.begin(), reversed.end());
    // Every item of the list holds the term, so the hits stand at the same places as before.
    ASSERT_EQ(window->displayedOids().size(), reversed.size());
    favourites->setItemOids(reversed);
    favourites->updateListData();
    field->setText("E");
    EXPECT_EQ(window->displayedOids(), reversed);
}

TEST_F(QuickSearch, ListsSearchedInTurnFindWhatTheirItemsHold)
{
    // Each list's search takes the texts of the list searched before it.
    for (const int row : {1, 0, 2, 1, 0, 1}) {
        window->itemListsTableView()->selectRow(row);
        const QStringList listed = row == 0 ? library.document->mainList()->itemOids()
                                            : library.document->itemLists().at(row - 1)->itemOids();
        for (const char *term : {"e", "el"}) {
            QStringList expected;
            for (const QString &oid : listed) {
                if (library.document->itemForOid(oid)->containsString(QString::fromUtf8(term)))
                    expected.append(oid);
            }
            field->setText(QString::fromUtf8(term));
            EXPECT_EQ(window->displayedOids(), expected) << row << " " << term;
        }
    }
}

TEST_F(QuickSearch, ASortOfTheHitsLeavesTheListsOrder)
{
    window->itemListsTableView()->selectRow(1);
    VLList *favourites = library.list("Favourites");
    const QStringList stored = favourites->itemOids();
    type("e");
    VLColoredRowTableView *table = window->itemsTableView();
    const int title = window->modelOfTable(table)->columnForIdentifier(QStringLiteral("title"));
    ASSERT_GE(title, 0);
    clickHeader(table, title);
    clickHeader(table, title);
    EXPECT_EQ(library.shownTitles(), (QStringList {"beloved", "The Hobbit", "The Hobbit", "Middlemarch"}));
    EXPECT_EQ(favourites->itemOids(), stored);
}

TEST_F(QuickSearch, ASearchStartedInTheBrowseViewShowsTheListView)
{
    for (int mode : {VLLibraryWindow::FilterViewMode, VLLibraryWindow::TagViewMode}) {
        window->toggleViewToSegment(mode);
        type("z");
        EXPECT_EQ(window->viewMode(), VLLibraryWindow::ListViewMode) << mode;
        EXPECT_TRUE(segment(VLLibraryWindow::ListViewMode)->isChecked()) << mode;
        EXPECT_EQ(library.shownTitles(), QStringList {"Zebra Crossing"}) << mode;
        // The browse view's page is left as it was.
        EXPECT_EQ(window->browseTabView()->currentIndex(), mode - 1) << mode;
    }
}

TEST_F(QuickSearch, ReturnKeepsTheTermAmongTheRecentSearches)
{
    EXPECT_TRUE(field->searchMenu()->actions().at(1)->text() == "No recent searches");
    for (int n = 0; n < VLSearchField::maximumRecentSearches + 2; ++n) {
        field->setText(QString::number(n));
        QTest::keyClick(field, Qt::Key_Return);
    }
    field->setText("3");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(field->recentSearches().size(), VLSearchField::maximumRecentSearches);
    EXPECT_EQ(field->recentSearches().first(), "3");
    EXPECT_EQ(field->recentSearches().at(1), "11");
    EXPECT_FALSE(field->recentSearches().contains("0"));
    EXPECT_EQ(field->recentSearches().count("3"), 1);

    field->clear();
    QAction *recent = field->searchMenu()->actions().at(2);
    EXPECT_EQ(recent->text(), "11");
    recent->trigger();
    EXPECT_EQ(field->text(), "11");
    EXPECT_EQ(search().searchString(), "11");
    field->searchMenu()->actions().last()->trigger();
    EXPECT_TRUE(field->recentSearches().isEmpty());
}

} // namespace
