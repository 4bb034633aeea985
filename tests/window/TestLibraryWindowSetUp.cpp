/*
 * Opens library windows on prepared packages and checks what they show and what is written back to
 * disk. Settings have to be put into the package before open(), because opening applies them,
 * falls back to defaults for missing or unusable sizes and clamps the split. Opening also rebuilds
 * smart lists that expired on an earlier day. The remaining tests cover the stored window frame
 * and selecting an item by its oid. Display changes must leave the library itself unedited.
 */
#include <QFile>
#include <QSplitter>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "document/VLDocumentStartState.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLTabView.h"
#include "window/VLListTableViewController.h"

namespace {

// Goes to the file and not to the document, so a setting counts only once it has been written.
QVariantMap storedDisplay(const WindowLibrary &library)
{
    return VLPropertyList::fromFile(library.package.filePath(VLDocument::displayFileName)).toMap();
}

// Keeps the order of tableColumns(), so comparing two results checks the arrangement as well as
// the set.
QStringList columnIdentifiers(VLLibraryWindow *window, VLColoredRowTableView *table)
{
    QStringList identifiers;
    for (const VLLayout::TableColumn &column : window->tableColumns(table))
        identifiers.append(column.identifier);
    return identifiers;
}

// Pointers, because an array cannot hold references.
const VLDocumentKind *const allKinds[]
    = {&VLDocumentKind::book(), &VLDocumentKind::album(), &VLDocumentKind::movie(), &VLDocumentKind::comic()};

// Opens one library of every kind and compares it with that kind's start state, taken from
// VLDocumentStartState.
TEST(LibraryWindowSetUp, WithoutDisplaySettingsEveryKindOpensWithItsDefaults)
{
    for (const VLDocumentKind *kind : allKinds) {
        WindowLibrary library(*kind);
        int openings = 0;
        // Starts as true, so the check fails if the notification never arrives.
        bool displayWrittenBeforeLoading = true;
        QObject observer;
        // Added before open(), since the notification is sent while the document opens.
        VLNotificationCenter::defaultCenter().addObserver(
            VLDocument::documentOpeningNotification, &observer, [&](const VLNotification &notification) {
                ++openings;
                EXPECT_EQ(notification.object.value<QObject *>(), library.document);
                // Has to be looked up inside the callback, as the file may well exist by the time
                // open() returns.
                displayWrittenBeforeLoading = QFile::exists(library.package.filePath(VLDocument::displayFileName));
            });
        VLLibraryWindow *window = library.open();
        ASSERT_NE(window, nullptr) << kind->packageExtension.toStdString();
        const std::string name = kind->packageExtension.toStdString();
        EXPECT_EQ(openings, 1) << name;
        EXPECT_FALSE(displayWrittenBeforeLoading) << name;

        const VLDocumentStartState &start = VLDocumentStartState::forKind(*kind);
        QStringList defaults;
        for (const VLLayout::TableColumn &column : start.defaultColumns())
            defaults.append(column.identifier);
        EXPECT_EQ(columnIdentifiers(window, window->itemsTableView()), defaults) << name;
        EXPECT_EQ(columnIdentifiers(window, window->filteredItemsTableView()), defaults) << name;
        EXPECT_EQ(library.document->fontSize(), VLLayout::smallSystemFontSize) << name;
        EXPECT_EQ(window->itemsTableView()->verticalHeader()->defaultSectionSize(), 62) << name;
        EXPECT_EQ(window->itemListsTableView()->model()->headerData(0, Qt::Horizontal).toString(), start.listsTitle())
            << name;

        // One layout made from what the tables show, stored at once; none is current.
        ASSERT_EQ(library.document->layouts().size(), 1) << name;
        EXPECT_EQ(library.document->layouts().first().name(), "Layout");
        EXPECT_EQ(library.document->layouts().first().columns().size(), defaults.size());
        EXPECT_TRUE(QFile::exists(library.package.filePath(VLDocument::layoutsFileName))) << name;

        // The library row shows the library, its first item selected; the library is unchanged.
        EXPECT_EQ(window->selectedListRow(), 0) << name;
        EXPECT_EQ(window->displayedOids(), library.document->mainList()->itemOids()) << name;
        EXPECT_EQ(window->itemsTableView()->selectedRow(), 0) << name;
        EXPECT_EQ(window->itemsTableView()->verticalHeader()->count(), 12) << name;
        EXPECT_FALSE(library.document->isDocumentEdited()) << name;
        // The library's own row and three lists.
        EXPECT_EQ(window->itemListsTableView()->model()->rowCount(), 4) << name;
        // The callback refers to variables of this round, so it must not outlive them.
        VLNotificationCenter::defaultCenter().removeObserver(&observer);
    }
}

TEST(LibraryWindowSetUp, StoredSettingsAreAppliedAndASplitOutsideItsLimitsIsClamped)
{
    WindowLibrary library;
    // Different widths let the checks below tell the columns apart; one looks at the first column
    // of the item table, the other at the second column of the browse table.
    const QVariantList columns {QVariantMap {{"identifier", "title"}, {"width", 240.0}},
        QVariantMap {{"identifier", "price"}, {"width", 90.0}}};
    // Written before open(), so the window finds the settings as if an earlier session had left
    // them.
    ASSERT_TRUE(VLPropertyList::writeToFile(library.package.filePath(VLDocument::displayFileName),
        QVariantMap {{"columns", columns}, {"fontSize", 14.0}, {"rowHeight", 30.0}, {"splitViewWidth", 5000.0}},
        VLPropertyList::Format::Binary));
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(columnIdentifiers(window, window->itemsTableView()), (QStringList {"title", "price"}));
    EXPECT_EQ(window->itemsTableView()->columnWidth(0), 240);
    EXPECT_EQ(window->filteredItemsTableView()->columnWidth(1), 90);
    EXPECT_EQ(window->itemsTableView()->verticalHeader()->defaultSectionSize(), 30);
    EXPECT_EQ(library.document->fontSize(), 14.0);
    // The stored 5000 lies beyond the limit, which is three times the minimum width. The clamped
    // value has to reach both the splitter and the file.
    const double maximum = window->maximumLeftFrameWidth();
    EXPECT_EQ(maximum, 3 * window->minimumLeftFrameWidth());
    // Splitter sizes are whole pixels while the limit is a double, hence the tolerance of 1.
    EXPECT_NEAR(window->verticalSplitView()->sizes().value(0), maximum, 1);
    EXPECT_NEAR(storedDisplay(library).value("splitViewWidth").toDouble(), maximum, 1);
    EXPECT_FALSE(library.document->isDocumentEdited());
}

TEST(LibraryWindowSetUp, SizesThatCannotBeLaidOutReadAsTheirDefaults)
{
    struct Case
    {
        double fontSize;
        double rowHeight;
    };
    // Not a number and infinity, values too large, and values at or below zero. Each reads as the
    // default and is not cut to the nearest limit: 1001 does not become the largest allowed font
    // size.
    const Case cases[] = {{std::nan(""), std::numeric_limits<double>::infinity()}, {1001, 5000}, {-3, 0}};
    for (const Case &c : cases) {
        WindowLibrary library;
        ASSERT_TRUE(VLPropertyList::writeToFile(library.package.filePath(VLDocument::displayFileName),
            QVariantMap {{"fontSize", c.fontSize}, {"rowHeight", c.rowHeight}, {"splitViewWidth", std::nan("")}},
            VLPropertyList::Format::Binary));
        VLLibraryWindow *window = library.open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(library.document->fontSize(), VLLayout::smallSystemFontSize) << c.fontSize;
        EXPECT_EQ(library.document->rowHeight(), VLLayout::defaultRowHeight) << c.rowHeight;
        // NaN compares false with any limit, so a plain clamp would let it through. No exact width
        // is expected here, just one within the limits.
        const int left = window->verticalSplitView()->sizes().value(0);
        EXPECT_GE(left, window->minimumLeftFrameWidth());
        EXPECT_LE(left, window->maximumLeftFrameWidth());
    }
}

TEST(LibraryWindowSetUp, TheFrameIsStoredAndTakenAgainAtTheNextOpening)
{
    QByteArray frame;
    QString path;
    {
        WindowLibrary library;
        VLLibraryWindow *window = library.open();
        ASSERT_NE(window, nullptr);
        window->resize(700, 500);
        // Lets the resize be delivered and stored before the file is read.
        QTest::qWait(0);
        const QVariantMap stored = storedDisplay(library);
        ASSERT_TRUE(stored.contains("frameString"));
        // The frame is stored as the Base64 text of saveGeometry().
        EXPECT_EQ(QByteArray::fromBase64(stored.value("frameString").toByteArray()), window->saveGeometry());
        frame = window->saveGeometry();

        VLLibraryWindow *again = nullptr;
        // The document is closed first, then the window deleted and the helper's pointer to it
        // cleared, so that open() makes a new window from the same package.
        library.documents.closeDocument(library.document);
        delete window;
        library.window = nullptr;
        again = library.open();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->size(), QSize(700, 500));
    }
}

TEST(LibraryWindowSetUp, ExpiredSmartListsAreRebuiltByCalendarDay)
{
    struct Case
    {
        // Positive values lie in the past: 2 is the day before yesterday, -1 is tomorrow.
        int daysBeforeToday;
        bool rebuilt;
    };
    // The clock stands at 09:00; a list that expires later today, or at an earlier hour today, is
    // kept as it is.
    const Case cases[] = {{2, true}, {1, true}, {0, false}, {-1, false}};
    for (const Case &c : cases) {
        WindowLibrary library;
        // At 09:00 now, 2 gives 09:00 two days ago and -1 gives 09:00 tomorrow. For 0, 3600
        // seconds are added, which makes 10:00 today.
        const QDateTime expiration
            = WindowLibrary::fixedNow().addDays(-c.daysBeforeToday).addSecs(c.daysBeforeToday == 0 ? 3600 : 0);
        // The date is changed in the stored package, because the decision to rebuild is made while
        // the library opens.
        library.package.change([&expiration](VLManagedObjectContext &context) {
            for (VLStoredObject *object : context.fetch({VLSmartList::entityName}))
                object->setValue(VLSmartList::expirationDateKey, expiration);
        });
        VLLibraryWindow *window = library.open();
        ASSERT_NE(window, nullptr);
        VLList *smart = library.list("With The");
        ASSERT_NE(smart, nullptr);
        // This item is in the smart list as stored but does not belong to it after a rebuild, so
        // its absence tells that the list was rebuilt.
        const QString dune = library.document->mainList()->itemOids().at(6);
        EXPECT_EQ(!smart->itemOids().contains(dune), c.rebuilt) << c.daysBeforeToday;
        const QDateTime stored = smart->value(VLSmartList::expirationDateKey).toDateTime();
        // A rebuilt list gets a new expiration one day from now; a list that is kept must not have
        // its date touched.
        if (c.rebuilt)
            EXPECT_EQ(stored, WindowLibrary::fixedNow().addDays(1)) << c.daysBeforeToday;
        else
            EXPECT_EQ(stored, expiration) << c.daysBeforeToday;
    }
}

TEST(LibraryWindowSetUp, SelectingAnItemFromOutsideShowsItInTheLibraryRow)
{
    WindowLibrary library;
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    const QStringList oids = library.document->mainList()->itemOids();
    // Starts on another list and in the browse tab, so both have to change for the item to be
    // shown.
    window->itemListsTableView()->selectRow(1);
    window->tabView()->setCurrentIndex(VLLibraryWindow::browseViewTab);

    // An unknown oid must leave the chosen list and the tab as they are.
    window->selectItemWithOid(QStringLiteral("no-such-oid"));
    EXPECT_EQ(window->selectedListRow(), 1);
    EXPECT_EQ(window->tabView()->currentIndex(), VLLibraryWindow::browseViewTab);

    window->selectItemWithOid(oids.at(9));
    EXPECT_EQ(window->tabView()->currentIndex(), VLLibraryWindow::listViewTab);
    EXPECT_EQ(window->selectedListRow(), 0);
    // The row is turned back into an oid instead of being compared with 9, since the table need
    // not show items in the order of the main list.
    const int row = window->itemsTableView()->selectedRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(window->displayedOids().at(row), oids.at(9));
}

} // namespace
