/*
 * Types into a library window's search field and compares the rows shown with what the listed
 * items answer to containsString. The window's VLQuickSearch keeps a case-folded text for each
 * item in scope; these are made in slices from the event loop, or at once when a keystroke needs
 * them. A change must be named to the document, as with updateOid, for a kept text to be made
 * again. QuickSearch works through the window, QuickSearchTexts tests the folding and matching
 * functions alone, and QuickSearchAhead drives the slices by hand and counts the texts made.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QByteArrayView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

#include "TableRows.h"
#include "model/VLAttributeKeys.h"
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

    // Each character is a key event of its own, so a search runs after every letter. Setting the
    // field's text instead gives one search for the whole term.
    void type(const char *text) { QTest::keyClicks(field, QString::fromUtf8(text)); }
    void backspace() { QTest::keyClick(field, Qt::Key_Backspace); }
    // Gives the first item of the main list with exactly this title, or null. After a test has
    // changed a title, the item is found under the new one only.
    VLItem *item(const char *title) const
    {
        for (const QString &oid : library.document->mainList()->itemOids()) {
            if (library.title(oid) == QString::fromUtf8(title))
                return library.document->itemForOid(oid);
        }
        return nullptr;
    }
    const VLQuickSearch &search() const { return window->quickSearch(); }
    // Searches each term and compares the hits with what the shown list's items answer themselves.
    void expectItemsOwnAnswers(const char *stage)
    {
        const VLList *list = window->selectedList();
        // Begins with an empty field, so that no earlier term can narrow the first search.
        field->clear();
        // Some terms lengthen the one before, as "d", "du", "dune" do, and may be tested on the
        // last hits alone. Others, as "zebra" after "dune", have to be tested on the whole list.
        for (const char *term : {"e", "el", "d", "du", "dune", "zebra", "messiah", "xylophone", "t"}) {
            QStringList expected;
            for (const QString &oid : list->itemOids()) {
                const VLItem *listed = library.document->itemForOid(oid);
                if (listed && listed->containsString(QString::fromUtf8(term)))
                    expected.append(oid);
            }
            field->setText(QString::fromUtf8(term));
            // Compares oids and not titles, because after some edits two items can have the same
            // title.
            EXPECT_EQ(window->displayedOids(), expected)
                << stage << " " << term << " shown " << library.shownTitles().join(", ").toStdString();
        }
        // Leaves no search behind, so the caller can type its next term from the start.
        field->clear();
    }
    // The number of items the list names, each counted once.
    qsizetype distinctItems(const VLList *list) const
    {
        const QStringList oids = list->itemOids();
        // A list may name an item twice: three oids of which two are equal count as 2. Texts are
        // kept by item, so this is the number of texts a list needs.
        return QSet<QString>(oids.begin(), oids.end()).size();
    }
    QAbstractButton *segment(int mode) const
    {
        // The ids in the button group are the view modes, so a mode finds its segment directly.
        return window->viewModeSegmentedControl()->findChild<QButtonGroup *>()->button(mode);
    }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLSearchField *field = nullptr;
};

// The items that hold a "d" anywhere in their searched text, in list order. The Hobbit has none in
// its title, so it is found through another attribute.
const QStringList holdingD {"The Hobbit", "an Apple a Day", "Middlemarch", "Dune", "beloved"};

TEST_F(QuickSearch, TheHitsShowInTheListOrderAndTheFirstIsSelected)
{
    // No row is selected by the test: the search itself has to select the first hit.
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
    // Typed in capitals, found in a title with only its first letter capital, and kept as
    // "middle".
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
    // Without this the document would not know of the change, and the search would go on with the
    // old text.
    library.document->updateOid(changed->oid());
    // "du" is tested on the five hits of "d" alone. Of these only Dune holds it; the changed book
    // is not among them.
    type("u");
    EXPECT_EQ(library.shownTitles(), QStringList {"Dune"});

    // A shorter term can match items that the longer one missed, so the last hits are not enough
    // and the whole list is tested.
    backspace();
    EXPECT_EQ(library.shownTitles(),
        (QStringList {"The Hobbit", "an Apple a Day", "Dune Messiah", "Middlemarch", "Dune", "beloved"}));
    // The book is now a hit of "d", so the same letter that missed it before finds it.
    type("u");
    EXPECT_EQ(library.shownTitles(), (QStringList {"Dune Messiah", "Dune"}));
}

TEST_F(QuickSearch, LettersDeletedAgainShowWhatTheItemsHoldThoughOneChangedMeanwhile)
{
    // Asks the items directly, past any kept text, and so serves as the measure for each step.
    const auto ownHits = [&](const QString &term) {
        QStringList hits;
        for (const QString &oid : library.document->mainList()->itemOids()) {
            if (library.document->itemForOid(oid)->containsString(term))
                hits.append(oid);
        }
        return hits;
    };
    struct Step
    {
        // Letters typed, "<" one deleted, "!" a book that was no hit given a title holding "dune".
        const char *keys;
        const char *term;
        // Right after the change a letter more tests only the last hits, which miss the book.
        bool lastHitsOnly = false;
    };
    // The field goes from "dune" down to "d" and up to "du" before the change, then on to "dun"
    // and back. Later "<<" takes "dune" to "du", the next one empties the field, and "dun" starts
    // over from the whole list.
    const Step steps[] = {{"dune", "dune"}, {"<", "dun"}, {"<", "du"}, {"<", "d"}, {"u", "du"}, {"!", "du"},
        {"n", "dun", true}, {"<", "du"}, {"n", "dun"}, {"e", "dune"}, {"<<", "du"}, {"<<", ""}, {"dun", "dun"}};
    for (const Step &step : steps) {
        const QString keys = QString::fromUtf8(step.keys);
        if (keys == "!") {
            VLItem *changed = item("Zebra Crossing");
            changed->setValue(QStringLiteral("title"), QStringLiteral("Dune Messiah"));
            library.document->updateOid(changed->oid());
            // The change itself shows nothing new, so the effect is checked in the step that
            // follows.
            continue;
        }
        for (const QChar key : keys) {
            if (key == QLatin1Char('<'))
                backspace();
            else
                type(QString(key).toUtf8().constData());
        }
        const QString term = QString::fromUtf8(step.term);
        // Makes sure the keys really give the term in the table before any hits are compared.
        ASSERT_EQ(field->text(), term) << step.keys;
        // An empty term is no search, so the whole list is shown.
        QStringList expected = term.isEmpty() ? library.document->mainList()->itemOids() : ownHits(term);
        // The items' own answer includes the changed book, but "dun" was tested only on hits found
        // before the change, so it is taken out here.
        if (step.lastHitsOnly)
            expected.removeOne(item("Dune Messiah")->oid());
        EXPECT_EQ(window->displayedOids(), expected)
            << step.keys << " " << step.term << " shown " << library.shownTitles().join(", ").toStdString();
    }
}

TEST_F(QuickSearch, TheFoldedTextsAnswerAsTheItemsOwnSearch)
{
    // foldedText puts several attributes into one string. Terms with a space, such as "hobbit j",
    // show whether joining them gives a hit that the item itself would not.
    const QStringList terms {"the", "d", "TOLKIEN", "émile", "E\u0301mile", "fantasy dragons", "hobbit j", "22", "x",
        "tale of two", "tolkien christopher"};
    auto check = [&](const char *stage) {
        for (const QString &oid : library.document->mainList()->itemOids()) {
            const VLItem *searched = library.document->itemForOid(oid);
            const QString text = VLQuickSearch::foldedText(*searched);
            for (const QString &term : terms) {
                // Searching a string does not match composed and decomposed letters. "E" followed
                // by the combining accent is therefore turned into the single letter É before it
                // is looked for.
                const QString composed = term.normalized(QString::NormalizationForm_C);
                EXPECT_EQ(text.contains(composed, Qt::CaseInsensitive), searched->containsString(term))
                    << stage << " " << library.title(oid).toStdString() << " " << term.toStdString();
                // The same question asked of two folded strings, the way the window's search
                // compares them.
                EXPECT_EQ(VLQuickSearch::holds(VLQuickSearch::caseFolded(text), VLQuickSearch::caseFolded(composed)),
                    searched->containsString(term))
                    << stage << " case-folded " << library.title(oid).toStdString() << " " << term.toStdString();
            }
        }
    };
    check("as made");
    // These edits need no updateOid, because foldedText is called on the item again at each check.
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
    // Some of these occur in no text, such as the book number with its last digit changed, so the
    // answer false is tested too.
    QStringList terms {"zzy", "strasse", "kelvin", "σισυφοσ", "istanbul", "émile", "x y", "0306406153", "A"};
    for (const QString &text : texts) {
        // Takes each part of up to nine units from each text. "Ab" gives "A", "Ab" and "b", each
        // added as it is, in capitals and in small letters. Capitals can change the length: "ß"
        // becomes "SS".
        for (qsizetype start = 0; start < text.size(); ++start) {
            for (qsizetype length = 1; length <= 9 && start + length <= text.size(); ++length) {
                const QString part = text.mid(start, length);
                terms << part << part.toUpper() << part.toLower();
            }
        }
    }
    // Asks about the folded units and not the original ones. The Kelvin sign is wider than a byte
    // but folds to a plain "k", so its text passes, while a micro sign folds to a Greek letter and
    // does not.
    const auto fitsInBytes = [](const QString &folded) {
        return std::all_of(folded.begin(), folded.end(), [](QChar unit) { return unit.unicode() <= 0xFF; });
    };
    for (const QString &term : std::as_const(terms)) {
        // Parts are cut at every unit, so one may hold half of a surrogate pair. Such terms are
        // left out, but the texts with pairs are still searched for all the others.
        if (std::any_of(term.begin(), term.end(), [](QChar unit) { return unit.isSurrogate(); }))
            continue;
        const QString foldedTerm = VLQuickSearch::caseFolded(term);
        for (const QString &text : texts) {
            const QString foldedText = VLQuickSearch::caseFolded(text);
            // Qt's own search ignoring case, on the texts as they were before folding, is the
            // measure.
            const bool expected = text.contains(term, Qt::CaseInsensitive);
            EXPECT_EQ(VLQuickSearch::holds(foldedText, foldedTerm), expected)
                << text.toStdString() << " / " << term.toStdString();
            // Texts and terms whose folded units all fit in a byte are also kept and tested so.
            if (fitsInBytes(foldedText) && fitsInBytes(foldedTerm)) {
                // toLatin1 keeps each unit only up to 0xFF, which the condition above has made
                // sure of.
                EXPECT_EQ(
                    VLQuickSearch::holds(QByteArrayView(foldedText.toLatin1()), QByteArrayView(foldedTerm.toLatin1())),
                    expected)
                    << "in bytes " << text.toStdString() << " / " << term.toStdString();
            }
        }
    }
}

// An ASCII text is searched as it is held, its letters folded as they are compared: the bytes
// beside the capitals ('@', '[', '`', '{') stay as they are, and terms are found at the start, in
// the middle and at the very end of texts shorter and longer than sixteen bytes.
TEST(QuickSearchTexts, AnAsciiTextHoldsAFoldedTermWhateverTheCaseOfItsLetters)
{
    // '@' is 0x40 and '`' is 0x60, the same distance as between 'A' and 'a', and '[' and '{'
    // differ likewise. Folding that added 0x20 without checking for a letter would find "`" where
    // the text has "@".
    const QList<QByteArray> texts {"", "a", "AZ", "@[`{", "The Hobbit, or There and Back Again",
        "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZY", "Mixed CASE with @Signs and [Brackets] and `Ticks` {Braces}",
        "0306406152 ISBN 978-0-306-40615-7"};
    // The terms are in small letters throughout, because only the text is folded during the
    // comparison.
    QList<QByteArray> terms {"zzy", "`ticks`", "{braces}", "@signs", "[brackets]", "isbn 978", "x", "@", "`", "a"};
    for (const QByteArray &text : texts) {
        for (qsizetype start = 0; start < text.size(); ++start) {
            // Lengths up to 18 go past sixteen bytes, so terms on both sides of that size are
            // tried from every start.
            for (qsizetype length = 1; length <= 18 && start + length <= text.size(); ++length)
                terms << text.mid(start, length).toLower();
        }
    }
    for (const QByteArray &term : std::as_const(terms)) {
        const QString foldedTerm = VLQuickSearch::caseFolded(QString::fromLatin1(term));
        for (const QByteArray &text : texts) {
            const bool expected = QString::fromLatin1(text).contains(QString::fromLatin1(term), Qt::CaseInsensitive);
            // The text goes in with its capitals; only the term is folded beforehand.
            EXPECT_EQ(VLQuickSearch::holdsIgnoringAsciiCase(text, foldedTerm.toLatin1()), expected)
                << text.toStdString() << " / " << term.toStdString();
        }
    }
}

TEST_F(QuickSearch, TextsOfOneByteAUnitAndWiderOnesAreFoundAlike)
{
    // Latin letters fit in a byte once folded; Greek ones and the micro sign (which folds to a
    // Greek letter) do not; an item may hold both.
    struct Note
    {
        const char *title;
        const char *notes;
    };
    // Dune's note mixes Greek with Latin letters, Middlemarch's has the micro sign, and beloved's
    // folds to units that all fit in a byte.
    for (const Note &note : {Note {"Dune", "Σίσυφος and Straße"}, Note {"Middlemarch", "5 \u00B5m, Ærø"},
             Note {"beloved", "straße only"}}) {
        VLItem *noted = item(note.title);
        ASSERT_NE(noted, nullptr) << note.title;
        noted->setValue(QStringLiteral("notes"), QString::fromUtf8(note.notes));
        library.document->updateOid(noted->oid());
    }
    // The micro sign and the Greek mu are different characters with the same folding, so both
    // terms have to find Middlemarch. What "STRASSE" finds is left to the items' own answer.
    for (const char *term : {"σίσυφ", "ΣΊΣ", "straße", "STRASSE", "\u00B5m", "\u03BCm", "ærø", "and str", "ø", "e"}) {
        QStringList expected;
        for (const QString &oid : library.document->mainList()->itemOids()) {
            if (library.document->itemForOid(oid)->containsString(QString::fromUtf8(term)))
                expected.append(oid);
        }
        field->setText(QString::fromUtf8(term));
        EXPECT_EQ(window->displayedOids(), expected) << term;
        // Without this the next term could be taken as a continuation of this one.
        field->clear();
    }
}

TEST(QuickSearchTexts, EveryUnitIsCaseFoldedAsOnItsOwn)
{
    // The counter is wider than a unit: a char16_t would go from 0xFFFF back to 0 and the loop
    // would not end.
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        const QChar unit = QChar(char16_t(code));
        // Half of a surrogate pair is no character by itself and has to come out unchanged.
        const char32_t expected = unit.isSurrogate() ? code : QChar::toCaseFolded(code);
        // ASSERT stops at the first difference, where EXPECT could report thousands of them.
        ASSERT_EQ(uint(VLQuickSearch::caseFolded(QStringView(&unit, 1)).at(0).unicode()), uint(expected)) << uint(code);
    }
}

TEST_F(QuickSearch, ALetterMoreAfterASortTestsTheHitsInTheirShownOrder)
{
    type("a");
    VLColoredRowTableView *table = window->itemsTableView();
    const int title = window->modelOfTable(table)->columnForIdentifier(QStringLiteral("title"));
    ASSERT_GE(title, 0);
    // Two clicks on the same header, so the hits end in an order made by sorting and not in that
    // of the list.
    clickHeader(table, title);
    clickHeader(table, title);
    const QStringList sorted = window->displayedOids();
    QStringList expected;
    // The expected hits are taken from the sorted order, since the narrower search has to keep it.
    for (const QString &oid : sorted) {
        if (library.document->itemForOid(oid)->containsString(QStringLiteral("an")))
            expected.append(oid);
    }
    // With fewer than two hits the order could not be told.
    ASSERT_GE(expected.size(), 2);
    type("n");
    EXPECT_EQ(window->displayedOids(), expected);
    // The count in the statistics has to follow the narrowed hits, not the earlier ones.
    EXPECT_TRUE(window->statisticsTextField()->text().startsWith(QStringLiteral("%1 books").arg(expected.size())))
        << window->statisticsTextField()->text().toStdString();
    // The next letter narrows those again.
    type("d");
    QStringList again;
    // Goes through the hits of "an", still in sorted order, because "and" can only be among them.
    for (const QString &oid : std::as_const(expected)) {
        if (library.document->itemForOid(oid)->containsString(QStringLiteral("and")))
            again.append(oid);
    }
    EXPECT_EQ(window->displayedOids(), again);
}

TEST_F(QuickSearch, EmptyingTheFieldEndsTheSearch)
{
    type("du");
    // The first deletion leaves "d", which is still a search; the second leaves the field empty
    // and ends it.
    backspace();
    backspace();
    EXPECT_FALSE(search().usingSearch());
    EXPECT_TRUE(search().searchString().isEmpty());
    // All twelve items of the library are back.
    EXPECT_EQ(library.shownTitles().size(), 12);
    // A single letter after an empty search tests the whole list.
    type("d");
    EXPECT_EQ(library.shownTitles(), holdingD);
}

TEST_F(QuickSearch, ABookCodeWithThe978PrefixIsSearchedAsItsIsbn)
{
    // Reported as an editor does, since the window keeps the searched texts from its opening on.
    for (const auto &[title, isbn] : {std::pair {"Dune", "0306406152"}, std::pair {"Ulysses", "9791034304516"}}) {
        item(title)->setValue(QStringLiteral("isbn"), QString::fromLatin1(isbn));
        library.document->updateOid(item(title)->oid());
    }
    struct Case
    {
        const char *typed;
        const char *searched;
        const char *hit;
    };
    // The first code loses its 978, which leaves 030640615. The weights 10 down to 2 give 27 + 42
    // + 24 + 24 + 3 + 10 = 130, and 2 more make 132, a multiple of 11, so the check digit is 2. A
    // code that begins with 979 has no ten-digit form and stays as typed.
    const Case cases[] = {{"9780306406157", "0306406152", "Dune"}, {"9791034304516", "9791034304516", "Ulysses"}};
    for (const Case &c : cases) {
        // Typing adds to what the field holds, so the code before has to go first.
        field->clear();
        type(c.typed);
        EXPECT_EQ(search().searchString(), c.searched) << c.typed;
        EXPECT_EQ(library.shownTitles(), QStringList {c.hit}) << c.typed;
    }
}

TEST_F(QuickSearch, OnlyTheSelectedListIsSearched)
{
    // This list names The Hobbit twice, and a hit is shown at each of its places.
    window->itemListsTableView()->selectRow(1);
    type("e");
    EXPECT_EQ(library.shownTitles(), (QStringList {"The Hobbit", "Middlemarch", "The Hobbit", "beloved"}));
    // Choosing another list empties the field, so the "z" typed next is the whole term.
    window->itemListsTableView()->selectRow(0);
    type("z");
    EXPECT_EQ(library.shownTitles(), QStringList {"Zebra Crossing"});
}

TEST_F(QuickSearch, ANewListEndsTheSearchAndTheNextLetterSearchesItWhole)
{
    type("z");
    // This list holds only Dune, which has no "z": it shows because the search ended, not because
    // it matches.
    window->itemListsTableView()->selectRow(2);
    EXPECT_FALSE(search().usingSearch());
    EXPECT_TRUE(search().searchString().isEmpty());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(library.shownTitles(), QStringList {"Dune"});
    // If "u" were tested on what was left of the earlier search, Zebra Crossing would be the only
    // candidate and Dune would not be found.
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
    // "E" folds to the term already searched, but it is a new text for the field, so the search
    // runs again. It has to read the list's new order and must not keep its old result.
    field->setText("E");
    EXPECT_EQ(window->displayedOids(), reversed);
}

TEST_F(QuickSearch, ListsSearchedInTurnFindWhatTheirItemsHold)
{
    // Each list's search takes the texts of the list searched before it.
    for (const int row : {1, 0, 2, 1, 0, 1}) {
        window->itemListsTableView()->selectRow(row);
        // Sidebar row 0 is the library itself, so the lists start at row 1 and a row's list is at
        // row - 1.
        const QStringList listed = row == 0 ? library.document->mainList()->itemOids()
                                            : library.document->itemLists().at(row - 1)->itemOids();
        // "el" lengthens "e", so the narrowing step is tested for every list as well.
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
    // Taken before the sort, to be compared with the list afterwards.
    const QStringList stored = favourites->itemOids();
    type("e");
    VLColoredRowTableView *table = window->itemsTableView();
    const int title = window->modelOfTable(table)->columnForIdentifier(QStringLiteral("title"));
    ASSERT_GE(title, 0);
    clickHeader(table, title);
    clickHeader(table, title);
    // The sort passes over case and a leading "The": beloved, Hobbit, Hobbit, Middlemarch.
    EXPECT_EQ(library.shownTitles(), (QStringList {"beloved", "The Hobbit", "The Hobbit", "Middlemarch"}));
    EXPECT_EQ(favourites->itemOids(), stored);
}

TEST_F(QuickSearch, ASearchStartedInTheBrowseViewShowsTheListView)
{
    for (int mode : {VLLibraryWindow::FilterViewMode, VLLibraryWindow::TagViewMode}) {
        window->toggleViewToSegment(mode);
        // A single letter typed in another view has to bring up the list view by itself.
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
    // With nothing to offer, the menu has a line that says so in the place of the first recent
    // search.
    EXPECT_TRUE(field->searchMenu()->actions().at(1)->text() == "No recent searches");
    // Enters two terms more than are kept. The maximum is 10, so "0" to "11" are entered, "0" and
    // "1" fall out, and "11" is the latest.
    for (int n = 0; n < VLSearchField::maximumRecentSearches + 2; ++n) {
        field->setText(QString::number(n));
        QTest::keyClick(field, Qt::Key_Return);
    }
    // "3" is still among the kept ones. Entering it again moves it to the front instead of listing
    // it twice, which puts "11" second.
    field->setText("3");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(field->recentSearches().size(), VLSearchField::maximumRecentSearches);
    EXPECT_EQ(field->recentSearches().first(), "3");
    EXPECT_EQ(field->recentSearches().at(1), "11");
    EXPECT_FALSE(field->recentSearches().contains("0"));
    EXPECT_EQ(field->recentSearches().count("3"), 1);

    field->clear();
    // Entry 1 of the menu is the most recent search, so entry 2 is the second, "11".
    QAction *recent = field->searchMenu()->actions().at(2);
    EXPECT_EQ(recent->text(), "11");
    // Choosing a recent search both fills the field and runs the search.
    recent->trigger();
    EXPECT_EQ(field->text(), "11");
    EXPECT_EQ(search().searchString(), "11");
    // The last entry of the menu clears the list.
    field->searchMenu()->actions().last()->trigger();
    EXPECT_TRUE(field->recentSearches().isEmpty());
}

// Each change names its item to the document, as the editing paths do.
TEST_F(QuickSearch, AnItemChangeMakesOnlyThatItemsTextAgain)
{
    struct Case
    {
        const char *change;
        qsizetype textsMadeAgain;
    };
    // The cases run one after another on the same library, so each finds the changes of those
    // before it. Removing an item costs no new text, even if the item was edited just before.
    const Case cases[] = {{"title edited", 1}, {"keywords edited", 1}, {"deleted", 0}, {"inserted into the list", 1},
        {"edited and deleted", 0}};
    for (const Case &c : cases) {
        const std::string change = c.change;
        // A first letter makes whatever texts are lacking, so the count taken below includes none
        // of that work.
        type("e");
        ASSERT_TRUE(search().holdsScopeTexts()) << change;
        // The counter only grows, so each case is measured by the difference.
        const qsizetype made = search().textsMade();
        if (change == "title edited") {
            VLItem *edited = item("Zebra Crossing");
            edited->setValue(QStringLiteral("title"), QStringLiteral("Dune Messiah"));
            library.document->updateOid(edited->oid());
        } else if (change == "keywords edited") {
            VLItem *edited = item("Dune");
            edited->setKeywords({QStringLiteral("Xylophone")});
            library.document->updateOid(edited->oid());
        } else if (change == "deleted" || change == "edited and deleted") {
            // Shows the whole list again, so that row 0 and the first displayed oid are the same
            // item.
            field->clear();
            if (change == "edited and deleted") {
                VLItem *edited = library.document->itemForOid(window->displayedOids().at(0));
                edited->setValue(QStringLiteral("title"), QStringLiteral("Zebra Dune"));
                // Reported before the removal, with no search in between: the text is out of date
                // but must not be made for an item about to go.
                library.document->updateOid(edited->oid());
            }
            selectTableRows(window->itemsTableView(), {0});
            window->removeItem();
            ASSERT_NE(window->removeItemQuestion(), nullptr);
            // The removal waits for the answer to its question; only Yes carries it out.
            window->removeItemQuestion()->done(QMessageBox::Yes);
        } else {
            VLManagedObjectContext &context = *library.document->managedObjectContext();
            auto *added = context.insertNewObject<VLItem>(library.document->itemEntityName());
            added->setValue(QStringLiteral("title"), QStringLiteral("Zebra Messiah"));
            context.registerObject(library.document->itemEntityName(), added);
            VLList *main = library.document->mainList();
            // The new item goes in front of the others, so every item after it moves by one place.
            // Their texts have to be kept all the same.
            main->setItemOids(QStringList {added->oid()} << main->itemOids());
            main->updateListData();
            // Names the new item to the document once it is registered and in the list, so that a
            // search can find it through both.
            library.document->insertOid(added->oid());
        }
        expectItemsOwnAnswers(c.change);
        EXPECT_TRUE(search().holdsScopeTexts()) << change;
        EXPECT_EQ(search().textsMade() - made, c.textsMadeAgain) << change;
    }
}

// Long notes of plain letters are kept as their item holds them and searched there, whatever the
// case of their letters: through lists searched in turn, an item listed twice and an edit.
TEST_F(QuickSearch, LongPlainNotesAreFoundWhateverTheCaseOfTheirLetters)
{
    const QString notesKey = QStringLiteral("notes");
    struct Note
    {
        const char *title;
        const char *notes;
    };
    // Two notes are plain ASCII and one contains Greek, so both ways of keeping a text are used in
    // the same search.
    for (const Note &note : {Note {"Dune",
                                 "On the desert planet ARRAKIS the Spice Melange is mined; @[brackets] and "
                                 "`quotes` {braces}"},
             Note {"The Hobbit",
                 "A long note with Many Capitals, made to be kept as its bytes: Bilbo, Gandalf, the "
                 "Dragon"},
             Note {"Middlemarch",
                 "Σίσυφος, a long note that is no ASCII, kept as "
                 "a text and searched as before: spice"}}) {
        VLItem *noted = item(note.title);
        ASSERT_NE(noted, nullptr) << note.title;
        noted->setValue(notesKey, QString::fromUtf8(note.notes));
        library.document->updateOid(noted->oid());
    }
    VLItem *dune = item("Dune");
    VLItem *hobbit = item("The Hobbit");
    // Makes sure the notes are held as intended; otherwise the searches below could pass without
    // ever reading ASCII bytes.
    ASSERT_FALSE(dune->heldAsciiText(notesKey).isNull());
    ASSERT_TRUE(item("Middlemarch")->heldAsciiText(notesKey).isNull());

    // Stands in for the fixture's method of the same name in this test, with terms that suit the
    // long notes.
    const auto expectItemsOwnAnswers = [&](const std::string &stage) {
        const VLList *list = window->selectedList();
        // Some terms have capitals or run across spaces, brackets and quotes. Of the notes set
        // here, "water" is in none until the edit near the end.
        for (const char *term :
            {"spice", "SPICE ME", "arrakis", "dragon", "@[bra", "`quotes` {", "capitals, ma", "water", "e", "zebra"}) {
            QStringList expected;
            for (const QString &oid : list->itemOids()) {
                if (library.document->itemForOid(oid)->containsString(QString::fromUtf8(term)))
                    expected.append(oid);
            }
            field->setText(QString::fromUtf8(term));
            EXPECT_EQ(window->displayedOids(), expected) << stage << " " << term;
        }
        field->clear();
    };
    for (const int row : {1, 0, 2, 1, 0}) {
        window->itemListsTableView()->selectRow(row);
        expectItemsOwnAnswers("list " + std::to_string(row));
    }
    // However the notes are kept, keptText has to give the same folded text as one made fresh from
    // the item.
    EXPECT_EQ(search().keptText(hobbit->oid()), VLQuickSearch::caseFolded(VLQuickSearch::foldedText(*hobbit)));

    // The new note is plain ASCII again but shares little with the old one, so bytes still read
    // from the old note would give wrong hits.
    dune->setValue(notesKey,
        QStringLiteral("Nothing of the desert is left in this long note, only Water and more WATER, "
                       "again and again"));
    library.document->updateOid(dune->oid());
    expectItemsOwnAnswers("after an edit");
    EXPECT_EQ(search().keptText(dune->oid()), VLQuickSearch::caseFolded(VLQuickSearch::foldedText(*dune)));
}

TEST_F(QuickSearch, AnItemListedTwiceIsMadeAgainOnceAndFoundAtBothPlaces)
{
    window->itemListsTableView()->selectRow(1);
    type("e");
    const qsizetype made = search().textsMade();
    // Looked up in the main list, but it is the same item that the chosen list names twice.
    VLItem *twice = item("The Hobbit");
    twice->setValue(QStringLiteral("title"), QStringLiteral("Dune Messiah"));
    library.document->updateOid(twice->oid());
    // Emptying the field first makes "d" a search of the whole list, where the old hits of "e"
    // might hide a place that was lost.
    backspace();
    type("d");
    EXPECT_EQ(library.shownTitles(), (QStringList {"Dune Messiah", "Middlemarch", "Dune Messiah", "beloved"}));
    expectItemsOwnAnswers("twice");
    // Texts belong to items and not to places, so two places need just one new text.
    EXPECT_EQ(search().textsMade() - made, 1);
}

// The window makes the texts from its event loop at once when it opens; after a change it waits
// until the items have been left alone for the settling time.
TEST_F(QuickSearch, AfterAChangeTheTextsWaitUntilTheItemsSettle)
{
    // After opening, the event loop alone has to bring the texts, without a letter typed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return search().holdsScopeTexts(); }));
    const QString oid = library.document->mainList()->itemOids().at(2);
    const auto change = [&](const char *title) {
        library.document->itemForOid(oid)->setValue(QStringLiteral("title"), QString::fromUtf8(title));
        library.document->updateOid(oid);
    };
    // An hour cannot pass during the test, so any texts made below would have been made too early.
    VLLibraryWindow::setQuickSearchSettlingMilliseconds(60 * 60 * 1000);
    change("Dune Messiah");
    // Gives the event loop several turns in which work started too soon would show.
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
    EXPECT_FALSE(search().holdsScopeTexts());
    VLLibraryWindow::setQuickSearchSettlingMilliseconds(0);
    // A further change is made under the new time, so that the texts do not depend on the hour set
    // for the first one.
    change("Children of Dune");
    EXPECT_TRUE(QTest::qWaitFor([this] { return search().holdsScopeTexts(); }));
    // The time is static, so the usual value is put back for the other tests.
    VLLibraryWindow::setQuickSearchSettlingMilliseconds(VLLibraryWindow::quickSearchSettlingMilliseconds);
    expectItemsOwnAnswers("settled");
}

// The slices are driven here, a few items each; the window makes them from the event loop.
class QuickSearchAhead : public QuickSearch
{
protected:
    void SetUp() override
    {
        // With -1 the window makes no texts of its own while it opens, so the tests start from a
        // count of zero. The size used by the tests is set only once the window is there.
        VLLibraryWindow::setQuickSearchItemsPerSlice(-1);
        VLLibraryWindow::setQuickSearchSettlingMilliseconds(0);
        QuickSearch::SetUp();
        VLLibraryWindow::setQuickSearchItemsPerSlice(itemsPerSlice);
    }
    void TearDown() override
    {
        // Both settings are static and would otherwise carry over into other tests.
        VLLibraryWindow::setQuickSearchItemsPerSlice(0);
        VLLibraryWindow::setQuickSearchSettlingMilliseconds(VLLibraryWindow::quickSearchSettlingMilliseconds);
    }
    int makeAll()
    {
        // The last slice answers false although it does work, so counting starts at 1. With 12
        // items and 3 in a slice the answers are true, true, true, false, which makes 4.
        int slices = 1;
        while (window->makeQuickSearchTextSlice())
            ++slices;
        return slices;
    }

    static constexpr int itemsPerSlice = 3;
};

TEST_F(QuickSearchAhead, TheTextsMadeAheadAreThoseTheFirstLetterMakes)
{
    // Shows that the fixture held the event loop's work back; the counts below rely on it.
    EXPECT_EQ(search().textsMade(), 0);
    EXPECT_FALSE(search().holdsScopeTexts());
    const VLList *main = library.document->mainList();
    // Rounds up: (12 + 3 - 1) / 3 is 4 in whole numbers, and a thirteenth item would make it 5.
    EXPECT_EQ(makeAll(), int(main->itemOids().size() + itemsPerSlice - 1) / itemsPerSlice);
    EXPECT_TRUE(search().holdsScopeTexts());
    EXPECT_EQ(search().textsMade(), distinctItems(main));
    for (const QString &oid : main->itemOids()) {
        EXPECT_EQ(search().keptText(oid),
            VLQuickSearch::caseFolded(VLQuickSearch::foldedText(*library.document->itemForOid(oid))))
            << library.title(oid).toStdString();
    }
    type("d");
    EXPECT_EQ(library.shownTitles(), holdingD);
    // The count has not moved, so the letter used the texts made ahead.
    EXPECT_EQ(search().textsMade(), distinctItems(main));
}

// Once the texts are made, the idle work goes on to number the items for a first sort; an item
// change drops that numbering and the idle work makes it again.
TEST_F(QuickSearchAhead, TheSorterIsPreparedOnceTheTextsAreMade)
{
    // One slice covers 3 of the 12 items, so the sorter still has to wait for the rest.
    window->makeQuickSearchTextSlice();
    EXPECT_FALSE(window->itemSorter().isPrepared());
    makeAll();
    EXPECT_TRUE(window->itemSorter().isPrepared());
    const QString oid = library.document->mainList()->itemOids().at(2);
    library.document->itemForOid(oid)->setValue(QStringLiteral("title"), QStringLiteral("Dune Messiah"));
    library.document->updateOid(oid);
    // Its numbers were made from the old title, so they are dropped as soon as the change is
    // named.
    EXPECT_FALSE(window->itemSorter().isPrepared());
    makeAll();
    EXPECT_TRUE(window->itemSorter().isPrepared());
}

TEST_F(QuickSearchAhead, AKeystrokeWhileTheyAreMadeMakesTheRestAtOnce)
{
    // Leaves the work unfinished on purpose: the texts of the first three items are there and nine
    // are still to be made.
    window->makeQuickSearchTextSlice();
    EXPECT_EQ(search().textsMade(), itemsPerSlice);
    // One item among those made, one among those not yet made.
    const QStringList oids = library.document->mainList()->itemOids();
    // Place 1 is in the first slice of three, place 7 is not.
    for (const QString &oid : {oids.at(1), oids.at(7)}) {
        library.document->itemForOid(oid)->setValue(QStringLiteral("title"), QStringLiteral("Dune Messiah"));
        library.document->updateOid(oid);
    }
    type("m");
    EXPECT_TRUE(search().holdsScopeTexts());
    // Each item is made once, and the one at place 1 once more because it had been made before its
    // change. With 12 items that is 13.
    EXPECT_EQ(search().textsMade(), distinctItems(library.document->mainList()) + 1);
    // The letter left no texts for the idle work to make.
    EXPECT_FALSE(window->makeQuickSearchTextSlice());
    expectItemsOwnAnswers("while made");
}

TEST_F(QuickSearchAhead, AListChosenWhileTheyAreMadeTakesWhatWasMadeOfTheOther)
{
    // Two slices make 6 of the library's texts before the list changes.
    window->makeQuickSearchTextSlice();
    window->makeQuickSearchTextSlice();
    // Favourites holds The Hobbit twice.
    window->itemListsTableView()->selectRow(1);
    makeAll();
    expectItemsOwnAnswers("favourites");
    // Going back to the library has to pick up its earlier texts along with any made for the other
    // list.
    window->itemListsTableView()->selectRow(0);
    makeAll();
    expectItemsOwnAnswers("library");
    window->itemListsTableView()->selectRow(2);
    type("e");
    expectItemsOwnAnswers("another list");
    // No item's text was made twice.
    EXPECT_EQ(search().textsMade(), distinctItems(library.document->mainList()));
}

TEST_F(QuickSearchAhead, TheEventLoopMakesThemAfterAnItemChanges)
{
    const auto edit = [this](const char *title) {
        VLItem *edited = item(title);
        edited->setValue(QStringLiteral("title"), QStringLiteral("Dune Messiah"));
        library.document->updateOid(edited->oid());
    };
    // Stops after 100 turns, so that the test fails instead of hanging if the texts are never
    // completed.
    const auto runEventLoop = [this] {
        for (int turn = 0; turn < 100 && !search().holdsScopeTexts(); ++turn)
            QCoreApplication::processEvents();
    };
    // Edited before any text was made, so this change costs no extra one: the total is the number
    // of items.
    edit("Zebra Crossing");
    runEventLoop();
    EXPECT_TRUE(search().holdsScopeTexts());
    EXPECT_EQ(search().textsMade(), distinctItems(library.document->mainList()));
    // Now all texts are there, so the change puts one out of date and exactly one more is made.
    edit("Ulysses");
    EXPECT_FALSE(search().holdsScopeTexts());
    runEventLoop();
    EXPECT_TRUE(search().holdsScopeTexts());
    EXPECT_EQ(search().textsMade(), distinctItems(library.document->mainList()) + 1);
    expectItemsOwnAnswers("after the event loop");
}

// Items entered into the shown list once its texts are made: the texts let go of the list's oids,
// so that the list takes the items in place instead of copying every oid, and stay the source of
// the next scope's, which makes the texts of the entered items alone.
TEST_F(QuickSearchAhead, ItemsEnteredIntoTheShownListAreTakenInPlaceAndOnlyTheirTextsMade)
{
    const VLList *main = library.document->mainList();
    // Enters an item by the document's own way for new items, which also puts it into the main
    // list.
    const auto enter = [this](const QString &title) {
        VLItem *entered = library.document->itemFromAttributeDictionary({{VLAttributeKey::title, title}});
        ASSERT_NE(entered, nullptr);
        library.document->enterNewItems({entered});
    };
    // The first gives the list its room in front, if it had none.
    enter(QStringLiteral("Dune Messiah"));
    makeAll();
    ASSERT_TRUE(search().holdsScopeTexts());
    const qsizetype made = search().textsMade();
    // Only the address is kept. A copy of the list held here would share its storage, and the next
    // entry would then have to copy every oid.
    const QString *first = main->itemOids().constData();
    enter(QStringLiteral("Dust"));
    enter(QStringLiteral("Dawn"));
    // New items go in front, so after two entries the former first oid is at place 2. It has its
    // old address only if the storage was neither copied nor moved.
    EXPECT_EQ(main->itemOids().constData() + 2, first) << "the list grew in place";
    makeAll();
    EXPECT_TRUE(search().holdsScopeTexts());
    // Two items entered, two texts made; those of all the others were taken over.
    EXPECT_EQ(search().textsMade(), made + 2);
    expectItemsOwnAnswers("after the entries");
    type("d");
    EXPECT_TRUE(library.shownTitles().contains(QStringLiteral("Dawn")));
}

} // namespace
