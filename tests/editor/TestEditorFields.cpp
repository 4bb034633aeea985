/*
 * Exercises single fields of the book editor: cover, price and currency, unreadable text,
 * borrower, date precision and the used flag. Most tests open a sample library, bring up the sheet
 * on a row, act on its widgets by object name, and then look at the item after a save or cancel.
 * One test makes its controller from the sheet registry instead, so that it can call the
 * controller's methods directly. The people offered as borrowers are static state of the document
 * class, which the borrower's test has to load and empty again.
 */
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include "EditorLibrary.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLImage.h"
#include "model/VLManagedObjectContext.h"
#include "platform/VLAddressBook.h"
#include "widgets/VLDateFormatSelectTextField.h"
#include "widgets/VLDatePickerPopUpButton.h"
#include "widgets/VLDraggableImageView.h"

namespace {

// Gives an empty string for an item without a cover. The path comes from the item's current cover,
// so it must be read before that cover is removed.
QString coverFileOf(const EditorLibrary &library, const VLItem *item)
{
    return item->coverImage()
        ? library.package.filePath(VLDocument::imagesFolderName + "/" + item->coverImage()->filename())
        : QString();
}

// A precision field carries its date's key with "BitFlag" added as its object name; findChild
// gives null when the sheet has no such field.
VLDateFormatSelectTextField *precisionField(const EditorLibrary &library, const QString &dateKey)
{
    return library.sheet()->findChild<VLDateFormatSelectTextField *>(dateKey + "BitFlag");
}

} // namespace

TEST(EditorFields, RemovingTheCoverDeletesItsFileAtTheNextSaveOnlyWhenTheSheetIsSaved)
{
    struct Case
    {
        const char *name;
        bool save;
    };
    // Each case opens its own library, because the saved case really deletes the cover file.
    for (const Case c : {Case {"saved", true}, Case {"cancelled", false}}) {
        EditorLibrary library;
        ASSERT_NE(library.open(), nullptr);
        // The first sample book has a cover, and a carried picture that must not bring it back.
        VLItem *item = library.document->itemForOid(library.window->displayedOids().at(0));
        item->setCarriedValue("imageLarge", QByteArray("carried"));
        // Taken now, since after the removal the item can no longer tell where the file was.
        const QString file = coverFileOf(library, item);
        ASSERT_TRUE(QFile::exists(file)) << c.name;
        library.getInfo(0);
        QPushButton *remove = library.button("removeCoverButton");
        ASSERT_TRUE(remove->isVisible()) << c.name;
        remove->click();
        EXPECT_FALSE(remove->isVisible()) << c.name;
        if (c.save)
            library.save();
        else
            library.cancel();
        // Clicking remove changes only the sheet; the item loses its cover when the sheet is saved
        // and keeps it when the sheet is cancelled.
        EXPECT_EQ(item->hasCoverImage(), !c.save) << c.name;
        QString error;
        ASSERT_TRUE(library.document->saveDocument(&error)) << error.toStdString();
        // Looked for only after the document's own save, the step that deletes the file of a
        // removed cover.
        EXPECT_EQ(QFile::exists(file), !c.save) << c.name;
    }
}

TEST(EditorFields, ACoverThatCannotBeTakenInIsToldAndTheRestOfTheSaveStands)
{
    QTemporaryDir files;
    const QString path = files.filePath("cover.png");
    QImage picture(30, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    // This book has no cover to begin with, so hasCoverImage() staying false below shows that the
    // dropped picture was not taken in.
    VLItem *item = library.document->itemForOid(library.window->displayedOids().at(4));
    library.getInfo(4);
    library.type("title", "Middlemarch Revised");
    auto *well = library.sheet()->findChild<VLDraggableImageView *>("coverView");
    EditorLibrary::dropFile(well, path);
    // Makes sure that the drop was accepted; otherwise the save would have no picture to fail on.
    ASSERT_TRUE(well->hasChanged());
    // A file where the staging folder should be: the picture has nowhere to wait for the save.
    const QString staging = library.document->managedObjectContext()->stagingFolderPath();
    // The folder has to go first, since a file can't be created under a name that a directory
    // holds.
    QDir(staging).removeRecursively();
    QFile blocker(staging);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    library.save();
    QFile::remove(staging);
    // The save is only partly refused: the sheet stays open with a warning, yet the new title is
    // already on the item. That is why the title is still there after the cancel below.
    EXPECT_TRUE(library.sheet()->isVisible());
    EXPECT_FALSE(library.sheet()->findChild<QLabel *>("warning")->isHidden());
    EXPECT_FALSE(library.sheet()->findChild<QLabel *>("warning")->text().isEmpty());
    EXPECT_EQ(item->title(), "Middlemarch Revised");
    EXPECT_FALSE(item->hasCoverImage());
    library.cancel();
    EXPECT_TRUE(library.shownTitles().contains("Middlemarch Revised"));
}

TEST(EditorFields, SwitchingTheCurrencyShowsThePriceInItAtOnce)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    // The first sample book costs 12.50 US dollars.
    library.getInfo(0);
    EXPECT_EQ(library.field("price")->text(), VLDocument::formatterForLocale("USD")->stringFromNumber(12.5));
    library.choose("priceLocale", "EUR");
    // The amount is not converted: 12.5 stays 12.5 and only its format and currency change.
    EXPECT_EQ(library.field("price")->text(), VLDocument::formatterForLocale("EUR")->stringFromNumber(12.5));
    library.save();
    VLItem *item = library.itemTitled("The Hobbit");
    EXPECT_EQ(item->priceLocale(), "EUR");
    EXPECT_DOUBLE_EQ(item->value("price").toDouble(), 12.5);
}

TEST(EditorFields, TextThatCannotBeReadIsMarkedAndHoldsTheSheetUntilCorrectedOrEmptied)
{
    struct Case
    {
        const char *name;
        const char *key;
        const char *unreadable;
    };
    const Case cases[] = {
        {"a price", "price", "twelve"},
        {"a date", "dateObtained", "31/31/31x"},
        {"a number", "pages", "many"},
    };
    for (const Case &c : cases) {
        EditorLibrary library;
        ASSERT_NE(library.open(), nullptr);
        library.getInfo(0);
        library.type(c.key, c.unreadable);
        // The mark appears while typing, before any attempt to save.
        EXPECT_TRUE(library.field(c.key)->property("unreadable").toBool()) << c.name;
        library.save();
        EXPECT_TRUE(library.sheet()->isVisible()) << c.name;
        // The refused save leaves the typed text in place for the user to correct.
        EXPECT_EQ(library.field(c.key)->text(), c.unreadable) << c.name;
        EXPECT_FALSE(library.sheet()->findChild<QLabel *>("warning")->isHidden()) << c.name;
        // An empty field is readable, so erasing lifts the mark and lets the sheet close.
        library.erase(c.key);
        EXPECT_FALSE(library.field(c.key)->property("unreadable").toBool()) << c.name;
        library.save();
        EXPECT_FALSE(library.sheet()->isVisible()) << c.name;
        // The attribute ends up with no value at all, not with zero or the value it had before.
        EXPECT_FALSE(library.itemTitled("The Hobbit")->value(c.key).isValid()) << c.name;
    }
}

TEST(EditorFields, ABorrowerTheAddressBookDoesNotKnowHasNoEmail)
{
    QTemporaryDir contacts;
    QFile card(contacts.filePath("ada.vcf"));
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write("BEGIN:VCARD\nVERSION:3.0\nN:Lovelace;Ada;;;\nEMAIL:ada@example.org\nEND:VCARD\n");
    card.close();
    // Loaded before the library opens, so that the sheet finds the card's name among its choices.
    VLDocument::loadPeopleFromAddressBook(VLAddressBook(contacts.path()));
    {
        // The inner block destroys the library and its sheet before the list of people is emptied
        // below.
        EditorLibrary library;
        ASSERT_NE(library.open(), nullptr);
        library.getInfo(4);
        library.click("lentOutFlag");
        // The name is taken from the loaded list, so the test doesn't depend on how the card's
        // first and last names are put together. value(0) gives an empty string if no card was
        // read.
        const QString ada = VLDocument::peopleFromAddressBook().value(0);
        library.chooseText("lentToName", ada);
        EXPECT_EQ(library.field("lentToEmail")->text(), "ada@example.org");
        // A name no card holds, typed over the known one.
        library.type(library.field<QComboBox>("lentToName")->lineEdit(), "Charles Babbage");
        // The address belonged to the earlier name and must not stay beside a borrower it doesn't
        // fit.
        EXPECT_EQ(library.field("lentToEmail")->text(), "");
        library.save();
        VLItem *item = library.itemTitled("Middlemarch");
        EXPECT_EQ(item->lentToName(), "Charles Babbage");
        EXPECT_TRUE(item->lentToEmail().isEmpty());
    }
    // An address book without a path replaces the static list, so that Ada doesn't turn up in
    // later tests.
    VLDocument::loadPeopleFromAddressBook(VLAddressBook(QString()));
}

TEST(EditorFields, PrecisionClicksAreRefusedWhileUnusedOrLocked)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    library.getInfo(4);
    VLDateFormatSelectTextField *used = precisionField(library, "dateUsed");
    VLDateFormatSelectTextField *obtained = precisionField(library, "dateObtained");
    // The book isn't marked as used yet, so its date used has no precision to set and the click
    // leaves 0.
    QTest::mouseClick(used, Qt::LeftButton);
    EXPECT_EQ(used->dateBit(), 0);
    library.click("usedFlag");
    QTest::mouseClick(used, Qt::LeftButton);
    EXPECT_EQ(used->dateBit(), 1);
    // Each accepted click moves the precision on by one: two clicks bring this field to 2, while
    // the one accepted click above took the other from 0 to 1.
    QTest::mouseClick(obtained, Qt::LeftButton);
    QTest::mouseClick(obtained, Qt::LeftButton);
    EXPECT_EQ(obtained->dateBit(), 2);
    // With the lock on, both fields ignore the clicks and keep 2 and 1, the values that are saved
    // in the end.
    library.click("lockedFlag");
    QTest::mouseClick(obtained, Qt::LeftButton);
    QTest::mouseClick(used, Qt::LeftButton);
    EXPECT_EQ(obtained->dateBit(), 2);
    EXPECT_EQ(used->dateBit(), 1);
    library.click("lockedFlag");
    library.save();
    VLItem *item = library.itemTitled("Middlemarch");
    EXPECT_EQ(item->value("dateObtainedBitFlag").toLongLong(), 2);
    EXPECT_EQ(item->value("dateUsedBitFlag").toLongLong(), 1);
}

TEST(EditorFields, APrecisionOfThreeIsKeptAndShownAsAFullDate)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    // Made without the window, so the test holds the controller itself and can set a precision
    // directly.
    std::unique_ptr<VLSheet> sheet
        = VLSheetRegistry::shared().make(VLSheetRegistry::itemControllerName("Book"), *library.document, nullptr);
    auto *editor = dynamic_cast<VLItemController *>(sheet.get());
    ASSERT_NE(editor, nullptr);
    // Puts the controller into the state of adding a new item, with nothing left in its fields,
    // before a date is chosen.
    editor->clear();
    editor->handleIsAdding(true);
    QDialog *window = editor->window();
    editor->clickDateSelector(
        window->findChild<VLDatePickerPopUpButton *>("dateObtainedShortcuts"), VLLocalizedString("this year"));
    // "this year" is held as noon on 15 June, the middle of the year, though the field shows the
    // year alone.
    const QDateTime midYear(QDate(2024, 6, 15), QTime(12, 0));
    auto *dateField = window->findChild<QLineEdit *>("dateObtained");
    EXPECT_EQ(dateField->text(), VLDateUtil::standardDateWithYearFormatter().stringFromDate(midYear));
    editor->setDateBit(3, window->findChild<VLDateFormatSelectTextField *>("dateObtainedBitFlag"));
    // Setting 3 keeps the number as it is and leaves the stored date alone. Only the text changes,
    // from the year to the full date 15 June 2024.
    EXPECT_EQ(editor->itemDictionary().value("dateObtainedBitFlag").toLongLong(), 3);
    EXPECT_EQ(editor->itemDictionary().value("dateObtained").toDateTime(), midYear);
    EXPECT_EQ(dateField->text(), VLDateUtil::standardDateWithYearMonthDayFormatter().stringFromDate(midYear));
    // A field that is no precision field of the sheet changes nothing.
    VLDateFormatSelectTextField stranger;
    editor->setDateBit(1, &stranger);
    EXPECT_EQ(editor->itemDictionary().value("dateObtainedBitFlag").toLongLong(), 3);
}

TEST(EditorFields, TurningUsedOffEmptiesTheDateUsed)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    library.getInfo(4);
    // The flag goes on first, since the date used can be filled only while the book counts as
    // used.
    library.click("usedFlag");
    library.shortcut("dateUsed", "today");
    EXPECT_FALSE(library.field("dateUsed")->text().isEmpty());
    library.click("usedFlag");
    // The field is emptied by the click itself, before the save; the item follows when the sheet
    // is saved.
    EXPECT_TRUE(library.field("dateUsed")->text().isEmpty());
    library.save();
    VLItem *item = library.itemTitled("Middlemarch");
    EXPECT_FALSE(item->isUsed());
    EXPECT_FALSE(item->value("dateUsed").toDateTime().isValid());
}
