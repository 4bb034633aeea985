/*
 * Follows items through the whole sheet, from typed, chosen and dropped values to the window, the
 * document and the package on disk. EditorLibrary opens a library and acts on its sheet as a user
 * would. Saving the sheet changes only the document in memory and marks it edited; saveDocument()
 * writes the package, which the longer tests then read back separately. The sheet registry and the
 * address book's people are shared by the whole program, so a test that changes them has to
 * restore them for the next.
 */
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include "EditorLibrary.h"
#include "RowDrags.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLBook.h"
#include "model/VLImage.h"
#include "platform/VLAddressBook.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLDraggableImageView.h"
#include "widgets/VLGradientPanel.h"
#include "widgets/VLImageView.h"
#include "widgets/VLStandardGradientTableView.h"
#include "widgets/VLTokenField.h"
#include "window/VLDocumentDetailController.h"
#include "window/VLItemTableModel.h"
#include "window/VLSingleItemDetailView.h"
#include <QAbstractItemView>
#include <QCompleter>

namespace {

// An address book of one person, made the program's people for the test's life.
class OnePersonAddressBook
{
    // Removed from disk together with this object.
    QTemporaryDir m_folder;

public:
    OnePersonAddressBook()
    {
        QFile card(m_folder.filePath(QStringLiteral("ada.vcf")));
        EXPECT_TRUE(card.open(QIODevice::WriteOnly));
        card.write("BEGIN:VCARD\nVERSION:3.0\nN:Lovelace;Ada;;;\nEMAIL:ada@example.org\nEND:VCARD\n");
        // Closing writes the buffered text to disk, which must happen before the address book
        // reads the folder.
        card.close();
        VLDocument::loadPeopleFromAddressBook(VLAddressBook(m_folder.path()));
    }
    // The people are static in VLDocument and outlive this object, so they are loaded anew here
    // and the card does not reach later tests.
    ~OnePersonAddressBook() { VLDocument::loadPeopleFromAddressBook(VLAddressBook(QString())); }
    // value(0) yields an empty string when nobody was loaded, so a test should check the name
    // before relying on it.
    QString name() const { return VLDocument::peopleFromAddressBook().value(0); }
};

// A picture file as a person would drop it on the cover well.
QString writeCoverFile(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("cover.png"));
    // The size is checked again on the stored cover, so both places must change together.
    QImage picture(60, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

// Clicks the rating view where it sets the rating.
void clickRating(VLImageView *view, int rating)
{
    // The view's width counts as six equal parts for the ratings 0 to 5, and the click goes to the
    // middle of one. With a width of 120, rating 4 gives 120 * 4.5 / 6 = 90, the centre of the
    // part from 80 to 100.
    const int x = int(view->width() * (rating + 0.5) / 6.0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, view->height() / 2));
}

} // namespace

// Both commands depend on a sheet being registered under the item type's controller name. The
// registry is shared by the program, so registering the sheets again also restores it for the
// tests that follow.
TEST(ItemEditor, AddItemAndGetInfoAreOnExactlyWhileTheEditorIsRegistered)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    library.window->itemsTableView()->setFocus();
    // An item is selected, so a missing selection cannot be why Get Info is off.
    library.window->itemsTableView()->selectRow(4);
    const QString name = VLSheetRegistry::itemControllerName(QStringLiteral("Book"));
    VLSheetRegistry::shared().unregisterSheet(name);
    EXPECT_FALSE(*library.window->validateMenuItem(int(VLMenuTag::AddItem)));
    EXPECT_FALSE(*library.window->validateMenuItem(int(VLMenuTag::GetInfo)));
    VLEditorSheets::registerSheets(VLSheetRegistry::shared());
    EXPECT_TRUE(*library.window->validateMenuItem(int(VLMenuTag::AddItem)));
    EXPECT_TRUE(*library.window->validateMenuItem(int(VLMenuTag::GetInfo)));
}

TEST(ItemEditor, ABookAddedInTheSheetShowsInTheWindowAndIsStoredWithItsCover)
{
    // Created before the library, so the person is known by the time the sheet offers names for
    // lending.
    OnePersonAddressBook people;
    QTemporaryDir files;
    const QString coverPath = writeCoverFile(files);
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    const int itemsBefore = library.window->displayedOids().size();

    library.command(VLMenuTag::AddItem);
    QDialog *sheet = library.sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    library.type("title", "The Name of the Rose");
    library.choose("priceLocale", "EUR");
    // The price is typed as the euro formatter writes it, with its own decimal sign, after the
    // currency has been chosen.
    library.type("price", VLDocument::formatterForLocale("EUR")->stringFromNumber(14.99));
    library.shortcut("dateObtained", "this month");
    library.click("lentOutFlag");
    ASSERT_FALSE(people.name().isEmpty());
    library.chooseText("lentToName", people.name());
    // Choosing the person also fills in the address from the card.
    EXPECT_EQ(library.field("lentToEmail")->text(), "ada@example.org");
    clickRating(sheet->findChild<VLImageView *>("rating"), 4);
    auto *well = sheet->findChild<VLDraggableImageView *>("coverView");
    EditorLibrary::dropFile(well, coverPath);
    ASSERT_FALSE(well->image().isNull());
    EXPECT_TRUE(library.button("removeCoverButton")->isVisible());
    library.field("title")->setFocus();
    // Keypad Enter in a text field saves and closes the sheet, so the Save button is not used
    // here.
    library.pressKeypadEnter();
    EXPECT_FALSE(sheet->isVisible());

    // In the item table and, once selected, in the detail pane.
    EXPECT_EQ(library.window->displayedOids().size(), itemsBefore + 1);
    const int row = library.shownTitles().indexOf("The Name of the Rose");
    ASSERT_GE(row, 0);
    library.window->itemsTableView()->selectRow(row);
    EXPECT_EQ(library.window->detailController()->currentDetailView()->fieldText("title"), "The Name of the Rose");
    VLItem *book = library.itemTitled("The Name of the Rose");
    ASSERT_NE(book, nullptr);
    EXPECT_DOUBLE_EQ(book->value("price").toDouble(), 14.99);
    EXPECT_EQ(book->priceLocale(), "EUR");
    // "This month" is stored as noon on the 15th, and the flag of 1 checked below goes with it.
    EXPECT_EQ(book->value("dateObtained").toDateTime(), QDateTime(QDate(2024, 5, 15), QTime(12, 0)));
    EXPECT_EQ(book->value("dateObtainedBitFlag").toLongLong(), 1);
    EXPECT_EQ(book->lentToName(), people.name());
    EXPECT_EQ(book->lentToEmail(), "ada@example.org");
    EXPECT_EQ(book->value("rating").toLongLong(), 4);
    EXPECT_TRUE(book->hasCoverImage());
    // The sheet's save has changed the document only in memory; nothing is in the package until
    // saveDocument().
    EXPECT_TRUE(library.document->isDocumentEdited());

    QString error;
    ASSERT_TRUE(library.document->saveDocument(&error)) << error.toStdString();
    // A fresh read of the package, so the checks below see what was written and not the objects
    // still in memory. The found item belongs to this result, which must stay alive while it is
    // used.
    auto stored = library.package.read();
    VLItem *kept = nullptr;
    for (VLStoredObject *object : stored->fetch({library.document->itemEntityName()})) {
        auto *item = dynamic_cast<VLItem *>(object);
        if (item && item->title() == "The Name of the Rose")
            kept = item;
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_DOUBLE_EQ(kept->value("price").toDouble(), 14.99);
    EXPECT_EQ(kept->value("rating").toLongLong(), 4);
    EXPECT_TRUE(kept->isLentOut());
    ASSERT_NE(kept->coverImage(), nullptr);
    // The item stores just the file name; the picture itself lies in the package's images folder.
    const QString coverFile
        = library.package.filePath(VLDocument::imagesFolderName + "/" + kept->coverImage()->filename());
    EXPECT_TRUE(QFile::exists(coverFile)) << coverFile.toStdString();
    EXPECT_EQ(QImage(coverFile).size(), QSize(60, 90));
}

// An untouched sheet still adds an item, with one copy, the document's default language and
// currencies, and owned as the only flag set.
TEST(ItemEditor, SavingWithNothingTypedAddsABookWithTheDefaults)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    const QStringList before = library.document->mainList()->itemOids();
    // Opening may have counted changes, so the count is cleared and the edited state at the end
    // can only come from the new item.
    library.document->clearChangeCount();
    library.command(VLMenuTag::AddItem);
    library.save();
    EXPECT_FALSE(library.sheet()->isVisible());
    const QStringList after = library.document->mainList()->itemOids();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The new item is placed at the front of the main list.
    VLItem *item = library.document->itemForOid(after.first());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value("copies").toLongLong(), 1);
    EXPECT_EQ(item->locale(), VLDocument::defaultLocaleCode());
    EXPECT_EQ(item->priceLocale(), VLDocument::defaultCurrencyCode());
    EXPECT_EQ(item->pricePaidLocale(), VLDocument::defaultCurrencyCode());
    EXPECT_TRUE(item->isOwned());
    EXPECT_FALSE(item->isUsed());
    EXPECT_FALSE(item->isSigned());
    EXPECT_FALSE(item->isLentOut());
    EXPECT_FALSE(item->isLocked());
    EXPECT_TRUE(library.document->isDocumentEdited());
    EXPECT_TRUE(library.document->oidsInserted().contains(after.first()));
}

// Two libraries have a sheet open at once. The second is saved while the first window is active,
// so a sheet that looked for the active window instead of its own would close the wrong one or add
// the book to the wrong library.
TEST(ItemEditor, EachLibraryWindowEndsOnlyItsOwnSheet)
{
    EditorLibrary first;
    EditorLibrary second;
    ASSERT_NE(first.open(), nullptr);
    ASSERT_NE(second.open(), nullptr);
    first.command(VLMenuTag::AddItem);
    second.command(VLMenuTag::AddItem);
    ASSERT_NE(first.sheet(), second.sheet());
    ASSERT_TRUE(first.sheet()->isVisible());
    second.type("title", "Only Here");
    // The first window is the active one while the second's sheet is saved.
    QApplication::setActiveWindow(first.window);
    second.save();
    EXPECT_FALSE(second.sheet()->isVisible());
    EXPECT_TRUE(first.sheet()->isVisible());
    EXPECT_NE(second.itemTitled("Only Here"), nullptr);
    EXPECT_EQ(first.itemTitled("Only Here"), nullptr);
    // The first sheet must still work after the other one has ended.
    first.cancel();
    EXPECT_FALSE(first.sheet()->isVisible());
}

TEST(ItemEditor, TheSheetShowsItsBandAndTwoButtonPairsOfEqualWidthAtTheOuterEdges)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    library.getInfo(4);
    auto *panel = qobject_cast<VLGradientPanel *>(library.sheet());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->gradientHeaderHeight(), 58.0);

    const QImage picture = panel->grab().toImage();
    // A column close to the right edge. The band is 58 high, so y 50 lies inside it and y 66 below
    // it.
    const int x = picture.width() - 4;
    const QColor inBand = picture.pixelColor(x, 50);
    const QColor belowBand = picture.pixelColor(x, 66);
    // The band has to be darker by more than 10 steps of lightness, so a slight difference in
    // shade does not pass for a band.
    EXPECT_LT(inBand.lightness() + 10, belowBand.lightness())
        << inBand.name().toStdString() << " " << belowBand.name().toStdString();

    QPushButton *previous = library.button("previousButton");
    QPushButton *next = library.button("nextButton");
    QPushButton *cancel = library.button("cancelButton");
    QPushButton *save = library.button("saveButton");
    ASSERT_TRUE(previous->isVisible() && next->isVisible());
    EXPECT_EQ(previous->width(), next->width());
    EXPECT_EQ(cancel->width(), save->width());
    // Equal widths must not be reached by cutting off the label of Save.
    EXPECT_GE(save->width(), save->sizeHint().width());
    // Positions are mapped to the panel, since a button's own position is relative to its parent.
    const QRect previousFrame(previous->mapTo(panel, QPoint()), previous->size());
    const QRect nextFrame(next->mapTo(panel, QPoint()), next->size());
    const QRect cancelFrame(cancel->mapTo(panel, QPoint()), cancel->size());
    const QRect saveFrame(save->mapTo(panel, QPoint()), save->size());
    // Previous keeps the left edge and Next follows; Save keeps the right edge and Cancel precedes.
    EXPECT_EQ(previousFrame.left(), 16);
    EXPECT_LT(previousFrame.right(), nextFrame.left());
    // QRect::right() is the last pixel inside the rectangle, left + width - 1. A margin of 16 in a
    // panel 600 wide puts it at 583, which is 600 - 17.
    EXPECT_EQ(saveFrame.right(), panel->width() - 17);
    EXPECT_LT(cancelFrame.right(), saveFrame.left());
    // Both differences carry the same offset of one pixel from right(), so equal values mean equal
    // gaps.
    EXPECT_EQ(nextFrame.left() - previousFrame.right(), saveFrame.left() - cancelFrame.right());
    library.cancel();
}

// Fills all three lists of a new book in one sheet and follows them through the item table, the
// detail pane, the reopened sheet and the stored package. A role is stored as its code and shown
// by its localized name, except in the pane, which leaves roles out.
TEST(ItemEditor, AuthorsSubjectsAndKeywordsAreEnteredReorderedAndStoredWithRoleCodes)
{
    EditorLibrary library;
    // Written before the library is opened, so that the item table has an authors column to check
    // later.
    ASSERT_TRUE(VLPropertyList::writeToFile(library.package.filePath(VLDocument::displayFileName),
        QVariantMap {{"columns",
            QVariantList {QVariantMap {{"identifier", "title"}, {"width", 160.0}},
                QVariantMap {{"identifier", "authors"}, {"width", 200.0}}}}},
        VLPropertyList::Format::Binary));
    ASSERT_NE(library.open(), nullptr);
    library.command(VLMenuTag::AddItem);
    QDialog *sheet = library.sheet();
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet);
    library.type("title", "The Histories");

    auto *authors = sheet->findChild<VLStandardGradientTableView *>("authorsTableView");
    auto *subjects = sheet->findChild<VLStandardGradientTableView *>("subjectsTableView");
    ASSERT_NE(authors, nullptr);
    ASSERT_NE(subjects, nullptr);
    const auto addRow = [&library](VLTableView *table, const QString &text) {
        // An add button is named after its table: authorsTableView has authorsTableViewAdd.
        library.button(qPrintable(table->objectName() + "Add"))->click();
        // The click leaves the new row's cell as the current index with its editor open.
        QWidget *editor = table->indexWidget(table->currentIndex());
        // A failure here leaves only the lambda and not the test, so the text is printed to show
        // which row was meant.
        ASSERT_NE(editor, nullptr) << text.toStdString();
        library.typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell takes the text once the key's events are through, as between two keys of a person.
        QCoreApplication::processEvents();
    };
    addRow(authors, "Herodotus");
    addRow(authors, "Tom Holland");
    // The second author is dropped above the first, so Tom Holland is in row 0 from here on.
    ASSERT_TRUE(RowDrags::moveRow(authors, 1, 0));

    // The role pop-up of the selected row: entry 3 is the translator.
    const QModelIndex role = authors->model()->index(0, 1);
    authors->selectRow(0);
    authors->setCurrentIndex(role);
    authors->edit(role);
    auto *popUp = qobject_cast<QComboBox *>(authors->indexWidget(role));
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->count(), 5);
    popUp->setCurrentIndex(3);
    // setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice by the
    // user.
    Q_EMIT popUp->activated(3);
    EXPECT_EQ(role.data().toString(), QStringLiteral("(%1)").arg(VLLocalizedString("trans.")));

    addRow(subjects, "Greece -- History");
    addRow(subjects, "Persian Wars");

    // The library's own keyword, completed, and a new one.
    auto *keywords = sheet->findChild<VLTokenField *>("keywordsTokenField");
    ASSERT_NE(keywords, nullptr);
    keywords->entry()->setFocus();
    // Typed in capitals, since completion ignores case; the token takes the spelling of the
    // library's keyword.
    QTest::keyClicks(keywords->entry(), "FAN");
    ASSERT_EQ(keywords->completions(), QStringList {"fantasy"});
    QAbstractItemView *offered = keywords->completer()->popup();
    ASSERT_TRUE(offered->isVisible());
    offered->setCurrentIndex(offered->model()->index(0, 0));
    // Return goes to the open list and not to the entry, so it accepts the offered keyword.
    QTest::keyClick(offered, Qt::Key_Return);
    QTest::keyClicks(keywords->entry(), "ancient,");
    EXPECT_EQ(keywords->tokens(), QStringList({"fantasy", "ancient"}));

    library.save();
    EXPECT_FALSE(sheet->isVisible());

    const QString translator = QStringLiteral("Tom Holland (%1)").arg(VLLocalizedString("trans."));
    const int row = library.shownTitles().indexOf("The Histories");
    ASSERT_GE(row, 0);
    VLItemTableModel *table = library.window->modelOfTable(library.window->itemsTableView());
    // The table puts each author on a line of its own, with the role in parentheses if there is
    // one.
    EXPECT_EQ(table->cellText(row, table->columnForIdentifier("authors")), translator + "\nHerodotus");
    library.window->itemsTableView()->selectRow(row);
    // The pane names the authors without their roles.
    EXPECT_EQ(library.window->detailController()->currentDetailView()->fieldText("authors"), "Tom Holland, Herodotus");

    auto *book = dynamic_cast<VLBook *>(library.itemTitled("The Histories"));
    ASSERT_NE(book, nullptr);
    // The order is the one after the move, and an author without a role keeps an empty string
    // under the key.
    EXPECT_EQ(book->authorRoleDicts(),
        QVariantList({QVariantMap {{"name", "Tom Holland"}, {"role", "trans."}},
            QVariantMap {{"name", "Herodotus"}, {"role", ""}}}));
    EXPECT_EQ(book->locSubjects(), QStringList({"Greece -- History", "Persian Wars"}));
    EXPECT_EQ(book->keywords(), QStringList({"fantasy", "ancient"}));

    // Reopened, the sheet shows the order and the role by its name.
    library.getInfo(row);
    // The pointers found in the sheet before it was saved are used again, so this also relies on
    // the window reopening the same sheet.
    EXPECT_EQ(authors->model()->index(0, 0).data().toString(), "Tom Holland");
    EXPECT_EQ(authors->model()->index(0, 1).data().toString(), QStringLiteral("(%1)").arg(VLLocalizedString("trans.")));
    EXPECT_EQ(authors->model()->index(1, 0).data().toString(), "Herodotus");
    EXPECT_EQ(keywords->tokens(), QStringList({"fantasy", "ancient"}));
    library.cancel();

    QString error;
    ASSERT_TRUE(library.document->saveDocument(&error)) << error.toStdString();
    auto stored = library.package.read();
    // Filled from the package as read back from disk, and left empty if the book is not there,
    // which makes the last comparison fail.
    QVariantList storedAuthors;
    for (VLStoredObject *object : stored->fetch({library.document->itemEntityName()})) {
        auto *kept = dynamic_cast<VLBook *>(object);
        if (kept && kept->title() == "The Histories")
            storedAuthors = kept->authorRoleDicts();
    }
    EXPECT_EQ(storedAuthors, book->authorRoleDicts());
}
