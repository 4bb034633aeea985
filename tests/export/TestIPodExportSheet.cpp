/*
 * Opens the iPod export sheet over a sample library, works it with clicks and checks its state and
 * the notes it writes. Volumes stands in for the mounted disks, with plain folders of which some
 * are made as players. The order matters: the sheet must be registered and the volumes put in use
 * before the sheet opens, so a test that changes the volumes cancels the sheet and opens it again.
 * Choices of attributes and lists then decide whether Export is enabled. The ticked attributes are
 * stored in the document and outlive the sheet.
 */
#include <QAction>
#include <QComboBox>
#include <QImageWriter>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "ExportTesting.h"
#include "MusicPlayerTesting.h"
#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLPanelHeaderView.h"
#include "window/VLListPickerController.h"

using namespace ExportTesting;
using namespace MusicPlayerTesting;

namespace {

// The sample book library in its window, with two volume folders of which "Pod" is a player.
class IPodExportSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag says whether the folder is made as a player. The returned path is kept, as
        // tests write into the player and read the notes from it.
        player = volumes.make(QStringLiteral("Pod"), true);
        volumes.use({volumes.make(QStringLiteral("Stick"), false), player});
        // A fatal failure here ends SetUp and the test body is not run, but TearDown still is.
        // That is why TearDown checks the sheet for null.
        ASSERT_NE(window = library.open(), nullptr);
        sheet = open();
        ASSERT_NE(sheet, nullptr);
    }
    void TearDown() override
    {
        // Some tests have already closed the sheet through Cancel or Export, so only one that is
        // still visible is cancelled.
        if (sheet && sheet->window()->isVisible())
            sheet->cancelButton()->click();
    }

    // Opens the sheet through the window's own command and then looks it up on the window. A
    // missing sheet is only recorded here and null can be returned. After a second opening the
    // caller must store the result in sheet, since the other helpers work on that member.
    VLIPodExportController *open()
    {
        window->exportToIPod();
        VLIPodExportController *opened = playerSheet(*window);
        EXPECT_TRUE(opened && opened->window()->isVisible());
        return opened;
    }
    // Clicks the box of the attribute, as a person does.
    void tick(const QString &key)
    {
        // The tag of a box is the position of its attribute in attributes(). An unknown key gives
        // -1 and stops at the assertion, which leaves only this helper and not the calling test.
        const int tag = int(sheet->attributes().indexOf(key));
        ASSERT_GE(tag, 0) << key.toStdString();
        QTest::mouseClick(sheet->attributeMatrix()->cell(tag), Qt::LeftButton);
    }
    // Reads the boxes themselves, in the order in which the sheet shows them. That differs from
    // attributesToExport(), which keeps the order of the clicks.
    QStringList ticked() const
    {
        QStringList keys;
        for (int tag = 0; tag < sheet->attributes().size(); ++tag) {
            if (sheet->attributeMatrix()->cell(tag)->isChecked())
                keys.append(sheet->attributes().at(tag));
        }
        return keys;
    }
    // Leaves exactly the named lists ticked: it switches the picker to selected lists, clears all
    // ticks and then sets those asked for. An empty list of names therefore selects no item at
    // all. Each name must be that of a list in the library, as the row is used unchecked.
    void chooseLists(const QStringList &names)
    {
        VLListPickerController *picker = sheet->listPickerController();
        picker->selectedListsButton()->click();
        picker->selectNoLists();
        auto *rows = static_cast<QStandardItemModel *>(picker->listTableView()->model());
        for (const QString &name : names) {
            // The rows of the table stand in the order of the document's itemLists(), so the index
            // there is the row.
            const int row = int(library.document->itemLists().indexOf(library.list(name)));
            rows->item(row, VLListPickerController::checkboxColumn)->setCheckState(Qt::Checked);
        }
    }

    // Declared first and so destroyed last: the registration outlasts the library and its window.
    RegisteredExport registered;
    Volumes volumes;
    QString player;
    WindowLibrary library;
    // Plain pointers to objects that the fixture does not delete.
    VLLibraryWindow *window = nullptr;
    VLIPodExportController *sheet = nullptr;
};

} // namespace

TEST(IPodExportCommand, IsOffUntilTheExportWingRegisters)
{
    // Takes out any registration first, so the test starts from the same state whatever ran before
    // it in the process.
    VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::iPodExportControllerName);
    Volumes volumes;
    WindowLibrary library;
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    QAction *command = VLMainMenu::actionForTag(window->menuBar(), int(VLMenuTag::IPodExport));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "Export to iPod classic\u2026");
    // The menu states are worked out by this call, so it is repeated after the registration below.
    window->updateMenuItemStates();
    EXPECT_FALSE(command->isEnabled());

    // Registering alone turns the command on: the test has put no player in use. Whether there is
    // a player is shown inside the sheet.
    RegisteredExport registered;
    window->updateMenuItemStates();
    EXPECT_TRUE(command->isEnabled());
    command->trigger();
    VLIPodExportController *sheet = playerSheet(*window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->window()->isVisible());
    // Window modality blocks the library window under the sheet, but not unrelated windows.
    EXPECT_EQ(sheet->window()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->panelHeaderView()->title(), "Export to iPod classic");
    EXPECT_FALSE(sheet->panelHeaderView()->descriptor().isEmpty());
    EXPECT_NE(sheet->panelHeaderView()->descriptor(), "Explanation");
    EXPECT_EQ(sheet->cancelButton()->text(), "Cancel");
    EXPECT_EQ(sheet->saveButton()->text(), "Export");
    EXPECT_GE(sheet->saveButton()->width(), 90);
    sheet->cancelButton()->click();
    EXPECT_FALSE(sheet->window()->isVisible());
}

// The plain folder Stick is in use as well, so a single entry shows that volumes which are not
// players are left out.
TEST_F(IPodExportSheet, OfTwoVolumesThePlayerIsListedUnderItsFolderNameWithTheGenericPicture)
{
    EXPECT_EQ(sheet->iPodDicts(), (QList<VLMusicPlayerVolumes::Player> {{player, "Pod"}}));
    ASSERT_EQ(sheet->iPodPopUpButton()->count(), 1);
    EXPECT_EQ(sheet->iPodPopUpButton()->itemText(0), "Pod");
    EXPECT_TRUE(sheet->iPodPopUpButton()->isEnabled());
    // No icon of its own: the generic picture, shown disabled.
    const QImage generic = VLNamedImages::image(QStringLiteral("iPod"), QSize(48, 48));
    // Qt treats images of different pixel formats as unequal, so the shown picture is first
    // converted to the format of the generic one.
    EXPECT_EQ(sheet->iPodImageView()->pixmap().toImage().convertToFormat(generic.format()), generic);
    EXPECT_FALSE(sheet->iPodImageView()->isEnabled());
}

TEST_F(IPodExportSheet, APlayersOwnIconIsShownEnabled)
{
    // Without the plugin Qt cannot write the icon file, so the test is skipped rather than failed.
    if (!QImageWriter::supportedImageFormats().contains("icns"))
        GTEST_SKIP() << "Qt's icon-file plugin (qt6-image-formats-plugins) is not installed";
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::magenta);
    ASSERT_TRUE(icon.save(VLMusicPlayerVolumes::iconPath(player), "icns"));
    // The sheet from SetUp opened before the icon file existed, so it is closed and opened again
    // to read it.
    sheet->cancelButton()->click();
    sheet = open();
    const QImage shown = sheet->iPodImageView()->pixmap().toImage();
    // The icon is one flat colour, so its middle pixel is enough whatever the size at which it is
    // shown.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::magenta));
    EXPECT_TRUE(sheet->iPodImageView()->isEnabled());
}

TEST_F(IPodExportSheet, WithoutAPlayerThePopUpIsOffAndExportToo)
{
    sheet->cancelButton()->click();
    // Replaces the volumes in use, so the player from SetUp is gone when the sheet opens again.
    volumes.use({volumes.make(QStringLiteral("Stick"), false)});
    sheet = open();
    EXPECT_TRUE(sheet->iPodDicts().isEmpty());
    EXPECT_EQ(sheet->iPodPopUpButton()->count(), 0);
    EXPECT_FALSE(sheet->iPodPopUpButton()->isEnabled());
    EXPECT_FALSE(sheet->iPodImageView()->isEnabled());
    // Ticks every attribute, so a disabled Export button can only be put down to the missing
    // player.
    sheet->selectAllButton()->click();
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
}

// Takes the conditions away one at a time. The player stays throughout, and on opening the whole
// library is selected, so the first tick alone turns Export on.
TEST_F(IPodExportSheet, ExportIsOnExactlyWithAPlayerATickedAttributeAndAnItem)
{
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    tick(QStringLiteral("title"));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // Chosen lists, none ticked: no item.
    chooseLists({});
    EXPECT_EQ(sheet->listPickerController()->numberOfItemsSelected(), 0);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    // One list with a book in it is enough to turn Export on again.
    chooseLists({"To Read"});
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // A second click on the same box unticks it. No attribute is left, so Export goes off although
    // an item is still selected.
    tick(QStringLiteral("title"));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->selectAllButton()->click();
    EXPECT_EQ(sheet->attributesToExport(), sheet->attributes());
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    sheet->selectNoneButton()->click();
    EXPECT_TRUE(sheet->attributesToExport().isEmpty());
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
}

// The click order, pages before title, is what the document stores, and Cancel stores it just as
// Export does.
TEST_F(IPodExportSheet, TickedAttributesReturnAtTheNextOpeningAlsoAfterCancel)
{
    tick(QStringLiteral("pages"));
    tick(QStringLiteral("title"));
    EXPECT_EQ(sheet->attributesToExport(), (QStringList {"pages", "title"}));
    sheet->cancelButton()->click();
    EXPECT_EQ(library.document->iPodExportKeys(), (QStringList {"pages", "title"}));
    sheet = open();
    // ticked() answers in the sheet's order, so the expected keys are sorted by their position in
    // attributes() before they are compared.
    QStringList expected = {"pages", "title"};
    std::sort(expected.begin(), expected.end(), [this](const QString &a, const QString &b) {
        return sheet->attributes().indexOf(a) < sheet->attributes().indexOf(b);
    });
    EXPECT_EQ(ticked(), expected);
    EXPECT_EQ(sheet->attributesToExport(), (QStringList {"pages", "title"}));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
}

// The limit is inclusive: exactly 1000 items bring no note, and 1001 do. The whole library holds
// 1012, the 12 sample books and the 1000 added here.
TEST(IPodExportItemCount, AThousandItemsShowNoNoteAndOneMoreDoes)
{
    RegisteredExport registered;
    Volumes volumes;
    volumes.use({volumes.make(QStringLiteral("Pod"), true)});
    WindowLibrary library;
    // The books are added to the package before the window opens it, so the document loads them
    // like the rest.
    library.package.change([](VLManagedObjectContext &context) {
        QStringList thousand;
        VLList *main = nullptr;
        for (VLStoredObject *object : context.fetch({VLList::entityName})) {
            if (auto *list = dynamic_cast<VLList *>(object); list && list->value(VLList::libraryFlagKey).toBool())
                main = list;
        }
        // Inside the lambda this leaves only the lambda; the test itself would go on.
        ASSERT_NE(main, nullptr);
        QStringList all = main->itemOids();
        for (int n = 0; n < 1000; ++n) {
            auto *item = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
            item->setValue(QStringLiteral("title"), QStringLiteral("Book %1").arg(n));
            thousand.append(item->oid());
        }
        // The new books are appended to the main list's own items. Setting thousand alone would
        // drop the sample books from it and spoil the total of 1012.
        main->setItemOids(all + thousand);
        main->updateListData();
        VLList *list = VLList::createInManagedObjectContext(context, 3);
        list->setValue(VLList::nameKey, QStringLiteral("Thousand"));
        list->setItemOids(thousand);
        list->updateListData();
    });
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    window->exportToIPod();
    VLIPodExportController *sheet = playerSheet(*window);
    ASSERT_NE(sheet, nullptr);
    // On opening, before lists are chosen, the count covers the whole library, so the note is
    // already showing.
    EXPECT_EQ(sheet->listPickerController()->numberOfItemsSelected(), 1012);
    EXPECT_EQ(sheet->numberOfItemsAlertField()->text(), "Note: iPod's maximum capacity is 1,000 items.");
    VLListPickerController *picker = sheet->listPickerController();
    picker->selectedListsButton()->click();
    picker->selectNoLists();
    auto *rows = static_cast<QStandardItemModel *>(picker->listTableView()->model());
    // Sets one list and leaves the ticks of the others alone, so the second call below adds to the
    // first.
    const auto setTicked = [&](const QString &name, bool on) {
        const int row = int(library.document->itemLists().indexOf(library.list(name)));
        rows->item(row, VLListPickerController::checkboxColumn)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    setTicked("Thousand", true);
    EXPECT_EQ(picker->numberOfItemsSelected(), 1000);
    EXPECT_TRUE(sheet->numberOfItemsAlertField()->text().isEmpty());
    // "To Read" adds one book of the sample library.
    setTicked("To Read", true);
    // That book is not among the thousand, so the count rises by one and crosses the limit.
    EXPECT_EQ(picker->numberOfItemsSelected(), 1001);
    EXPECT_EQ(sheet->numberOfItemsAlertField()->text(), "Note: iPod's maximum capacity is 1,000 items.");
    sheet->cancelButton()->click();
}

TEST_F(IPodExportSheet, ExportWritesTheNotesInTheLibrarysOrderAndEndsTheSheet)
{
    // Ticked in the opposite order of the library's list of attributes.
    const QStringList keys = library.document->exportableAttributesToIPod();
    // The library's order is looked up rather than assumed. If title comes before keywords,
    // keywords is clicked first, and the other way round, so the clicks always run against that
    // order.
    const bool titleFirst = keys.indexOf("title") < keys.indexOf("keywords");
    tick(titleFirst ? QStringLiteral("keywords") : QStringLiteral("title"));
    tick(titleFirst ? QStringLiteral("title") : QStringLiteral("keywords"));
    chooseLists({"Favourites"});
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_EQ(sheet->window()->result(), QDialog::Accepted);
    const QString titleLine = QStringLiteral("Title: The Hobbit\n");
    const QString keywordsLine = QStringLiteral("Keywords: fantasy, dragons\n");
    // The lines follow the library's order and not the clicks. The note itself lies under Library
    // although only Favourites was chosen; the chosen list appears as a linx file beside that
    // folder.
    EXPECT_EQ(QString::fromUtf8(readAll(player + "/Notes/Vellumo/Books/Library/1")),
        "<TITLE>The Hobbit</TITLE>\n" + (titleFirst ? titleLine + keywordsLine : keywordsLine + titleLine));
    EXPECT_TRUE(QFileInfo::exists(player + "/Notes/Vellumo/Books/Favourites.linx"));
    EXPECT_EQ(library.document->iPodExportKeys().size(), 2);
}

TEST_F(IPodExportSheet, AFailedExportStaysOpenAndSaysWhy)
{
    // With the Notes folder gone the export has no place to write. It must fail and not make the
    // folder again, as the last check on the player's contents shows.
    ASSERT_TRUE(QDir(player + "/Notes").removeRecursively());
    tick(QStringLiteral("title"));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->window()->isVisible());
    EXPECT_TRUE(sheet->statusField()->text().contains("Notes")) << sheet->statusField()->text().toStdString();
    EXPECT_NE(sheet->statusField()->text(), "Export complete.");
    // Export stays enabled, so it can be tried again without closing the sheet.
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    EXPECT_EQ(QDir(player).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {"iPod_Control"});
}
