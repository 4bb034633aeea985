/*
 * Checks what saving the editor sheet writes to an item and what it leaves alone. The tests note
 * an item's state, open the sheet on its row, change something or nothing, save, and compare the
 * item, the document's edited state and at times the smart list. Where the edited state matters,
 * the change count is cleared after the set-up and before the sheet opens, so that only the save
 * can raise it. The last test looks at the labels the controller supplies.
 */
#include <QLabel>

#include "EditorLibrary.h"
#include "model/VLLendingContext.h"
#include "model/VLSmartList.h"

namespace {

VLList *smartList(const EditorLibrary &library)
{
    return library.list(QStringLiteral("With The"));
}

} // namespace

TEST(EditorSaving, AnUnchangedEditLeavesTheItemTheListsAndTheChangeCountAlone)
{
    struct Case
    {
        const char *name;
        int row;
    };
    // The sample's first book has a price with cents, a cover, authors and a publication date held
    // to the year (stored at noon); the third a date held to the month; the second is locked.
    const Case cases[] = {
        {"a price with cents, a cover and a partial date", 0},
        {"a locked book", 1},
        {"a date held to its month", 2},
        {"a book of plain titles", 6},
    };
    // Values pass through the sheet's fields and back, so each row is one that a careless round
    // trip would alter: a date shown as its year alone, for instance, must keep its day and its
    // hour of noon.
    for (const Case &c : cases) {
        EditorLibrary library;
        ASSERT_NE(library.open(), nullptr);
        library.document->clearChangeCount();
        const QString oid = library.window->displayedOids().at(c.row);
        VLItem *item = library.document->itemForOid(oid);
        const QDateTime modified = item->value("dateModified").toDateTime();
        // A copy of the attributes, so it keeps the old values while the item itself may change.
        const QVariantMap before = item->dictionary();
        const QStringList smartMembers = smartList(library)->itemOids();
        library.getInfo(c.row);
        ASSERT_TRUE(library.sheet()->isVisible()) << c.name;
        library.save();
        EXPECT_FALSE(library.sheet()->isVisible()) << c.name;
        EXPECT_EQ(item->value("dateModified").toDateTime(), modified) << c.name;
        EXPECT_EQ(item->dictionary(), before) << c.name;
        EXPECT_EQ(smartList(library)->itemOids(), smartMembers) << c.name;
        EXPECT_FALSE(library.document->isDocumentEdited()) << c.name;
        // Beyond the equal values, the item must not even be reported as updated.
        EXPECT_FALSE(library.document->oidsUpdated().contains(oid)) << c.name;
    }
}

TEST(EditorSaving, AChangedEditIsReportedTestedAgainstTheSmartListsAndDated)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    library.document->clearChangeCount();
    const QString oid = library.window->displayedOids().at(4);
    library.getInfo(4);
    // The new title contains "The", which is what brings the book into the smart list "With The"
    // when the saved item is tested against it.
    library.type("title", "The Mill on the Floss");
    library.save();
    VLItem *item = library.document->itemForOid(oid);
    EXPECT_EQ(item->title(), "The Mill on the Floss");
    // The library runs on a fixed clock, so the date of change can be compared exactly.
    EXPECT_EQ(item->value("dateModified").toDateTime(), WindowLibrary::fixedNow());
    EXPECT_TRUE(library.document->isDocumentEdited());
    EXPECT_TRUE(library.document->oidsUpdated().contains(oid));
    EXPECT_TRUE(smartList(library)->itemOids().contains(oid));
    EXPECT_TRUE(library.shownTitles().contains("The Mill on the Floss"));
}

TEST(EditorSaving, AnEmptiedFieldEmptiesTheAttribute)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    const QString oid = library.window->displayedOids().at(0);
    library.getInfo(0);
    library.erase("price");
    library.save();
    // An erased price leaves no value, which is not the same as a price of 0.
    EXPECT_FALSE(library.document->itemForOid(oid)->value("price").isValid());
}

TEST(EditorSaving, AMissingCurrencyIsShownAsTheDefaultAndStored)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    VLItem *item = library.document->itemForOid(library.window->displayedOids().at(6));
    // An empty string removes the attribute altogether, as the next line makes sure.
    item->setPriceLocale(QString());
    ASSERT_EQ(item->object(VLItem::priceLocaleKey), nullptr);
    library.getInfo(6);
    EXPECT_EQ(library.field<QComboBox>("priceLocale")->currentData().toString(), VLDocument::defaultCurrencyCode());
    // Nothing was changed by hand, yet this save writes to the item: the currency that was only
    // shown by default becomes its own.
    library.save();
    ASSERT_NE(item->object(VLItem::priceLocaleKey), nullptr);
    EXPECT_EQ(item->priceLocale(), VLDocument::defaultCurrencyCode());
}

TEST(EditorSaving, TurningTheLoanOffEndsItAndALoanNeverMadeStaysAbsent)
{
    struct Case
    {
        const char *name;
        bool lent;
    };
    const Case cases[] = {{"a lent book", true}, {"a book never lent", false}};
    for (const Case &c : cases) {
        EditorLibrary library;
        ASSERT_NE(library.open(), nullptr);
        VLItem *item = library.document->itemForOid(library.window->displayedOids().at(4));
        // The loan is set on the item directly and before the change count is cleared, so that it
        // doesn't count as an edit.
        if (c.lent) {
            item->setLentToName(QStringLiteral("Ada Lovelace"));
            item->setDateLent(WindowLibrary::fixedNow().addDays(-3));
            ASSERT_TRUE(item->isLentOut());
        }
        library.document->clearChangeCount();
        library.getInfo(4);
        EXPECT_EQ(library.field<QCheckBox>("lentOutFlag")->isChecked(), c.lent) << c.name;
        if (c.lent) {
            EXPECT_EQ(library.field<QComboBox>("lentToName")->currentText(), "Ada Lovelace") << c.name;
            library.click("lentOutFlag");
            // Turning it off empties the lending fields at once.
            EXPECT_EQ(library.field<QComboBox>("lentToName")->currentText(), "") << c.name;
            EXPECT_EQ(library.field("dateLent")->text(), "") << c.name;
        }
        library.save();
        EXPECT_FALSE(item->isLentOut()) << c.name;
        // Ending a loan removes the whole lending context and not only the name and date in it. A
        // book never lent must not gain an empty one.
        EXPECT_EQ(item->lendingContext(), nullptr) << c.name;
        // Edited only where there was a loan to end: true for the lent book, false for the other.
        EXPECT_EQ(library.document->isDocumentEdited(), c.lent) << c.name;
    }
}

TEST(EditorSaving, ALockedBookShowsItsFieldsDisabledUntilUnlocked)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    // The second sample book is locked.
    library.getInfo(1);
    EXPECT_FALSE(library.field("title")->isEnabled());
    EXPECT_FALSE(library.field("price")->isEnabled());
    EXPECT_FALSE(library.field<QCheckBox>("ownedFlag")->isEnabled());
    // The lock itself has to stay usable, or a locked book could never be unlocked from its sheet.
    EXPECT_TRUE(library.field<QCheckBox>("lockedFlag")->isEnabled());
    EXPECT_TRUE(library.button("saveButton")->isEnabled());
    EXPECT_TRUE(library.button("cancelButton")->isEnabled());
    library.click("lockedFlag");
    // Unlocking takes effect in the open sheet at once, so one save can store both the new title
    // and the lifted lock.
    EXPECT_TRUE(library.field("title")->isEnabled());
    library.type("title", "An Apple a Week");
    library.save();
    VLItem *item = library.itemTitled("An Apple a Week");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isLocked());
}

TEST(EditorSaving, LabelsComeFromTheKindsTableAndAnUnknownLabelKeyShowsItself)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    library.command(VLMenuTag::AddItem);
    // A second controller, made only to be asked for its labels; the sheet opened above belongs to
    // another one.
    VLBookController book(*library.document, nullptr);
    EXPECT_EQ(book.valueForUndefinedKey("_title"), "Title:");
    EXPECT_EQ(book.valueForUndefinedKey("_isbn"), "ISBN:");
    // A key needs a leading underscore to name a label. Without a text in the table the rest of
    // the key is shown, so "_x" gives "x"; "_" has no rest and "title" no underscore, and both
    // give nothing.
    EXPECT_EQ(book.valueForUndefinedKey("_x"), "x");
    EXPECT_EQ(book.valueForUndefinedKey("_"), std::nullopt);
    EXPECT_EQ(book.valueForUndefinedKey("title"), std::nullopt);
    // The sheet shows the same texts.
    bool found = false;
    for (QLabel *label : library.sheet()->findChildren<QLabel *>())
        found = found || label->text() == "Title:";
    EXPECT_TRUE(found);
    library.cancel();
}
