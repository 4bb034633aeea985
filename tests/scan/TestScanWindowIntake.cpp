/*
 * Checks how codes get into the scan window and how the list behind it keeps them. The window
 * tests hand text to addCode, from the test's own thread, from another thread or as a shop link,
 * and expect either a waiting row with a beep or nothing at all. The list tests work on a bare
 * VLScanCodeList and cover the row's six codes, the search for waiting rows and the notices to
 * views, which are gathered until the event loop runs. The fixture opens a book library but does
 * not make it the target, so each window test sets its own.
 */
#include <QThread>
#include <thread>

#include "ScanWindowLibrary.h"
#include "TestSupport.h"
#include "platform/VLNotificationCenter.h"

namespace {

using Added = VLScanCodeList::Added;

class ScanWindowIntake : public ScanWindowTest
{
protected:
    void SetUp() override
    {
        ScanWindowTest::SetUp();
        books = open(bookPackage);
    }

    LibraryPackage bookPackage {VLDocumentKind::book()};
    VLDocument *books = nullptr;
};

TEST_F(ScanWindowIntake, WithoutTargetEveryCodeIsDroppedSilently)
{
    // The book library is open but was not handed to the window, and an open library alone does
    // not make a target.
    window->addCode(QStringLiteral("0306406152"));
    EXPECT_TRUE(window->codes().isEmpty());
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_FALSE(window->shouldFetch());
}

TEST_F(ScanWindowIntake, AcceptedCodesBecomeWaitingRowsWithOneBeepEach)
{
    struct Case
    {
        const char *why;
        QString text;
        QStringList keys;
    };
    // The cases build on each other: the last repeats the first code and must find its row in
    // place. The EAN 9780306406157 loses its 978 and its check digit 7, which leaves 030640615,
    // and the ISBN's own check digit for that is 2, giving 0306406152.
    const QList<Case> cases = {
        {"an ISBN", "0201379627", {"0201379627_____"}},
        {"an EAN of a book becomes its ISBN", "9780306406157", {"0306406152_____"}},
        {"a control number of the same book is another row", "85000002", {"_85000002____"}},
        {"blank text", " \n\t ", {}},
        {"no code of the kind", "not a code", {}},
        {"the same code again", "0201379627", {}},
    };
    window->handleDocumentChange(books);
    QStringList expectedKeys;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.why);
        const qsizetype beeps = sounds.size();
        window->addCode(test.text);
        expectedKeys << test.keys;
        EXPECT_EQ(rowKeys(), expectedKeys);
        // A case adds one key or none, so this asks for one beep for a new row and silence for
        // blank, unknown or repeated text.
        EXPECT_EQ(sounds.size() - beeps, test.keys.size());
    }
    EXPECT_EQ(sounds, QStringList(3, VLNamedSounds::scanBeep));
    EXPECT_TRUE(window->shouldFetch());
    const VLScanCodeList::Row *row = window->codes().row(QStringLiteral("0201379627_____"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, QStringLiteral("-"));
    // Nothing has been looked up yet, so the row is no item and holds no fetched values.
    EXPECT_EQ(row->added, Added::none);
    EXPECT_TRUE(row->dict.isEmpty());
    EXPECT_EQ(row->codes.size(), 6);
}

TEST_F(ScanWindowIntake, ComicCodesTakePlacesFiveAndSix)
{
    LibraryPackage comicPackage(VLDocumentKind::comic());
    VLDocument *comics = open(comicPackage);
    window->handleDocumentChange(comics);
    window->addCode(QStringLiteral("g12"));
    window->addCode(QStringLiteral("c12"));
    window->addCode(QStringLiteral("12"));
    // Three texts give two rows, one with 12 in the fifth place and one with it in the sixth, as
    // the four and five leading underscores tell. The letters typed in front are not part of the
    // key.
    EXPECT_EQ(rowKeys(), (QStringList {"____12_", "_____12"}));
    // As the table shows them, from the end of the pass.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->codes().data(window->codes().index(1, VLScanCodeList::codeColumn)).toString(), "12");
    // Before its package goes.
    documents.closeDocument(comics);
}

// A row holds all six codes, and apart from them only those it came with that have text, as texts.
TEST(ScanCodeList, ARowKeepsItsSixCodesAndThoseWithText)
{
    struct Case
    {
        const char *name;
        QVariantMap given;
        QVariantMap withText;
    };
    // An empty code still fills one of the six places but is missing from codesWithText. The UPC
    // given as a number comes out as its plain digits, 36000291452, with no leading zero added.
    const Case cases[] = {
        {"one code", {{VLAttributeKey::isbn, "0306406152"}}, {{VLAttributeKey::isbn, "0306406152"}}},
        {"two codes", {{VLAttributeKey::isbn, "0306406152"}, {VLAttributeKey::lccn, "93012345"}},
            {{VLAttributeKey::isbn, "0306406152"}, {VLAttributeKey::lccn, "93012345"}}},
        {"an empty code beside one", {{VLAttributeKey::isbn, ""}, {VLAttributeKey::upc, "036000291452"}},
            {{VLAttributeKey::upc, "036000291452"}}},
        {"a code given as a number", {{VLAttributeKey::upc, 36000291452LL}}, {{VLAttributeKey::upc, "36000291452"}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        VLScanCodeList codes;
        // append returns the key of the new row, and that key is what row looks up.
        const VLScanCodeList::Row *row = codes.row(codes.append(test.given));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->codes.size(), 6);
        EXPECT_EQ(row->codesWithText, test.withText);
        for (auto entry = test.withText.cbegin(); entry != test.withText.cend(); ++entry) {
            EXPECT_EQ(row->codes.value(entry.key()), entry.value());
            // The type is checked apart from the value, so that a code given as a number is known
            // to be kept as text.
            EXPECT_EQ(row->codesWithText.value(entry.key()).typeId(), QMetaType::QString);
        }
    }
}

// Whether a row still waits is answered by any waiting row the caller accepts, wherever it is.
TEST(ScanCodeList, AWaitingRowIsFoundWhereverItIs)
{
    VLScanCodeList codes;
    // The calls inside the braces run from left to right, so places 0 and 1 are the ISBN rows and
    // place 2 is the UPC row, which the cases below count on.
    const QStringList keys = {codes.append({{VLAttributeKey::isbn, "0306406152"}}),
        codes.append({{VLAttributeKey::isbn, "0201379627"}}), codes.append({{VLAttributeKey::upc, "036000291452"}})};
    const auto isbn
        = [](const VLScanCodeList::Row &row) { return !row.codes.value(VLAttributeKey::isbn).toString().isEmpty(); };
    const auto any = [](const VLScanCodeList::Row &) { return true; };
    struct Case
    {
        const char *name;
        QList<int> done;
        bool anyWaits;
        bool anIsbnWaits;
    };
    const Case cases[] = {
        {"all waiting", {}, true, true},
        {"the first done", {0}, true, true},
        {"the ISBNs done", {0, 1}, true, false},
        {"the last done", {2}, true, true},
        {"all done", {0, 1, 2}, false, false},
    };
    for (const Case &step : cases) {
        // Each step sets the status of all three rows, back to waiting as well as to done, so no
        // step depends on the one before. The step with the last row done puts the two ISBN rows
        // back to waiting.
        for (int place = 0; place < keys.size(); ++place)
            codes.row(keys.at(place))->status
                = step.done.contains(place) ? QStringLiteral("ok") : VLScanCodeList::waitingStatus;
        // With rows 0 and 1 done the UPC row alone still waits: the caller that takes any row
        // hears yes, the one asking for ISBNs hears no.
        EXPECT_EQ(codes.hasWaitingRow(any), step.anyWaits) << step.name;
        EXPECT_EQ(codes.hasWaitingRow(isbn), step.anIsbnWaits) << step.name;
        EXPECT_EQ(!codes.waitingKeys().isEmpty(), step.anyWaits) << step.name;
    }
}

TEST(ScanCodeList, ViewsLearnOfNewAndChangedRowsAtTheEndOfThePass)
{
    VLScanCodeList codes;
    QList<std::pair<int, int>> inserted;
    QList<std::pair<int, int>> changed;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(&codes, &QAbstractItemModel::rowsInserted, &scope, [&inserted](const QModelIndex &, int first, int last) {
        inserted.append({first, last});
    });
    QObject::connect(
        &codes, &QAbstractItemModel::dataChanged, &scope, [&changed](const QModelIndex &first, const QModelIndex &last) {
            changed.append({first.row(), last.row()});
        });
    QStringList keys;
    for (const char *isbn : {"0306406152", "0201379627", "0131103628"})
        keys << codes.append({{VLAttributeKey::isbn, QString::fromLatin1(isbn)}});
    // The changes come out of order, and one names a key the list does not have, which must be
    // ignored without a notice.
    codes.rowChanged(keys.at(2));
    codes.rowChanged(keys.at(1));
    codes.rowChanged(QStringLiteral("no such row"));
    // size counts the rows at once, while rowCount stays at what the views have been told, so the
    // two differ until events are processed.
    EXPECT_EQ(codes.size(), 3);
    EXPECT_EQ(codes.rowCount(), 0) << "the views know of no row within the pass";
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_TRUE(changed.isEmpty());

    QCoreApplication::processEvents();
    EXPECT_EQ(codes.rowCount(), 3);
    // Three appended rows are told of as one range, 0 to 2, and the changes to rows 2 and 1 as one
    // range, 1 to 2.
    EXPECT_EQ(inserted, (QList<std::pair<int, int>> {{0, 2}}));
    EXPECT_EQ(changed, (QList<std::pair<int, int>> {{1, 2}}));
    EXPECT_EQ(codes.data(codes.index(2, VLScanCodeList::codeColumn)).toString(), "0131103628");

    // A row added after them is told of alone; rows emptied before the end of the pass are not.
    inserted.clear();
    changed.clear();
    keys << codes.append({{VLAttributeKey::isbn, QStringLiteral("0262033844")}});
    codes.rowChanged(keys.at(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(inserted, (QList<std::pair<int, int>> {{3, 3}}));
    EXPECT_EQ(changed, (QList<std::pair<int, int>> {{0, 0}}));
    inserted.clear();
    changed.clear();
    codes.append({{VLAttributeKey::isbn, QStringLiteral("0596007124")}});
    // Both a new row and a change are pending when the list is cleared. Told of afterwards, they
    // would point views at rows that no longer exist.
    codes.rowChanged(keys.at(3));
    codes.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(codes.rowCount(), 0);
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(ScanWindowIntake, CodeStaysADuplicateAfterBecomingAnItem)
{
    window->handleDocumentChange(books);
    chooseLater();
    window->prepareForFetching();
    window->addCode(QStringLiteral("0306406152"));
    ASSERT_TRUE(waitForCycleEnd());
    ASSERT_EQ(window->codes().row(QStringLiteral("0306406152_____"))->added, Added::item);
    // The finished row stays in the list, so its key still catches the second scan: one row and
    // one beep in all.
    window->addCode(QStringLiteral("0306406152"));
    EXPECT_EQ(window->codes().size(), 1);
    EXPECT_EQ(sounds.size(), 1);
}

TEST_F(ScanWindowIntake, CodesFromOtherThreadsBecomeRowsOnTheMainThreadInArrivalOrder)
{
    window->handleDocumentChange(books);
    window->prepareForFetching();
    // A decoding thread calls in directly; the phone posts its notification on its own thread.
    const QStringList isbns = {"0306406152", "0201379627", "0131103628", "0262510871"};
    // Direct calls and posted notifications alternate, so the order checked at the end holds
    // across both ways in and not just within each.
    std::thread other([this, &isbns] {
        window->addCode(isbns.at(0));
        VLNotificationCenter::defaultCenter().post(VLScanWindowController::touchScanCompleteNotification,
            QVariant::fromValue<QObject *>(books), {{QStringLiteral("code"), isbns.at(1)}});
        window->addCode(isbns.at(2));
        VLNotificationCenter::defaultCenter().post(VLScanWindowController::touchScanCompleteNotification,
            QVariant::fromValue<QObject *>(books), {{QStringLiteral("code"), isbns.at(3)}});
    });
    // After the join all four codes have been handed over, but this thread has not yet run its
    // events. A row found now would have been made on the other thread.
    other.join();
    // Nothing was taken on the calling thread.
    EXPECT_TRUE(window->codes().isEmpty());
    ASSERT_TRUE(waitFor([this] { return window->codes().size() == 4; }));
    QStringList expected;
    for (const QString &isbn : isbns)
        expected << isbn + QStringLiteral("_____");
    EXPECT_EQ(rowKeys(), expected);
}

// A book's shop link typed becomes the row of the ISBN its product page tells,
// once the page is read; codes typed meanwhile are taken at once.
TEST_F(ScanWindowIntake, ATypedShopLinkBecomesTheRowOfTheIsbnItsPageTells)
{
    const QString product = QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=4101");
    server.setPage(product, VLTest::fixtureData(QStringLiteral("foundation/submarino-product.html")));
    // The shop's host is pointed at the test server, so that a link to the server counts as one of
    // the shop's.
    hosts.set(QStringLiteral("Submarino"), server.baseUrl().toString());
    window->handleDocumentChange(books);
    window->addCode(server.baseUrl().toString() + product + QStringLiteral("&ref=home"));
    window->addCode(QStringLiteral("0306406152"));
    // The link was typed first but has no row yet, because its ISBN is not known until the page is
    // read. The rows therefore stand in the order in which their codes became known.
    EXPECT_EQ(rowKeys(), QStringList {"0306406152_____"});

    ASSERT_TRUE(waitFor([this] { return window->codes().size() == 2; }));
    EXPECT_EQ(rowKeys(), (QStringList {"0306406152_____", "8535902775_____"}));
    EXPECT_EQ(sounds, QStringList(2, VLNamedSounds::scanBeep));
    // The typed link ended in an extra ref parameter, yet the page was asked for once under its
    // plain path, so the extra part is dropped before the request.
    EXPECT_EQ(server.requestCount(product), 1);
}

} // namespace
