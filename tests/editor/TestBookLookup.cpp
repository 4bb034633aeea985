/*
 * Drives a book look-up from the editor sheet through to the stored package, with a loopback
 * server standing in for the shop. The fixture opens the library, points the product and image
 * hosts at that server and publishes one product page and one cover. Each test then starts a
 * look-up, by a typed code or by a link dropped on the sidebar, and runs the event loop until it
 * has ended or been cancelled. The server's request counts and its stall switch show what was
 * fetched and let a test hold an answer back.
 */
#include <QMimeData>
#include <QTableView>

#include "BookProductPage.h"
#include "LookupLibrary.h"
#include "ProductPageRows.h"
#include "TestSupport.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "fetch/productpages/VLFetcherBooksAmazon.h"
#include "foundation/VLNumberFormatter.h"
#include "widgets/VLDraggableImageView.h"
#include "window/VLDocumentDetailController.h"
#include "window/VLSingleItemDetailView.h"

namespace {

namespace Key = VLAttributeKey;

// The fixture maps the image site to the server's address plus "/images", so the server sees the
// cover asked for under this path. It has to match what the product page names, or the cover is
// never served.
const QString coverPath = QStringLiteral("/images/I/41book._SL500_.jpg");

using FetchTest::targetOf;

// A book library whose one site is the shop's US product pages, served with the book's cover from
// a loopback server.
class BookLookup : public ::testing::Test
{
protected:
    // Both hosts are redirected before a test can start a look-up, so requests go to the loopback
    // server. A failed ASSERT in here makes the framework skip the test body.
    void SetUp() override
    {
        ASSERT_NE(library.open(), nullptr);
        const VLProductPageMember &site = ProductPageRows::bookMember(QStringLiteral("US")).site;
        library.hosts.set(site.site, library.server.baseUrl().toString());
        library.hosts.set(VLFetcherAmazon::imageSite, library.server.baseUrl().toString() + "/images");
        // The page is published under the ISBN-10 only. A typed EAN therefore finds it only if the
        // code was converted before the request was made.
        productTarget = targetOf(site.productUrl(QStringLiteral("0306406152")));
        library.server.setPage(productTarget, productPage(), "text/html");
        library.server.setPage(coverPath, FetchTest::picture(40, 60), "image/png");
        library.useSources({QStringLiteral("Books_US_Amazon")});
    }

    // The page's picture links need the server's address, which is known only at run time, and the
    // same "/images" prefix that SetUp gives the image site.
    QByteArray productPage() const
    {
        return ProductPageRows::usBookPage(library.server.baseUrl().toString() + "/images");
    }

    int requestsOf(const QString &target) const { return library.server.requestCount(target); }

    // The framework builds a new fixture for each test, so the server's request counts start from
    // nothing every time.
    LookupLibrary library;
    QString productTarget;
};

TEST_F(BookLookup, ATypedEanIsLookedUpOnTheShopsPageAndTheBookIsAddedWithItsCover)
{
    library.addItem();
    // The recorder has to exist before the search starts, or the bar's first value would be
    // missed.
    PaintedValues painted(library.bar());
    library.type(Key::isbn, "9780306406157");
    library.search();
    // Both checks come before any waiting: the beep and the rewritten field are the work of
    // search() itself. 9780306406157 loses its 978 and its last digit, leaving 030640615; weighted
    // 10 down to 2 these digits sum to 130, and a check digit of 2 brings that to 132, which is 12
    // times 11.
    EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::scanBeep});
    EXPECT_EQ(library.field(Key::isbn)->text(), "0306406152");
    ASSERT_TRUE(library.waitForLookupEnd());
    // One request each: neither the page nor the cover is fetched twice.
    EXPECT_EQ(requestsOf(productTarget), 1);
    EXPECT_EQ(requestsOf(coverPath), 1);

    const QVariantMap &workingCopy = library.editor()->itemDictionary();
    EXPECT_EQ(library.field(Key::title)->text(), "Harbour Tales");
    EXPECT_EQ(library.field(Key::publisher)->text(), "Harbour House");
    EXPECT_EQ(workingCopy.value(Key::authorRoleDicts),
        QVariantList({QVariantMap {{Key::name, "Ann Lee"}, {Key::role, ""}},
            QVariantMap {{Key::name, "Bo Chen"}, {Key::role, ""}}}));
    EXPECT_EQ(workingCopy.value(Key::datePublished).toDateTime(), QDateTime(QDate(2005, 3, 3), QTime(12, 0)));
    EXPECT_EQ(workingCopy.value(Key::datePublishedBitFlag).toLongLong(), 0);
    EXPECT_TRUE(library.field(Key::datePublished)->text().contains("2005"));
    EXPECT_EQ(library.field<QComboBox>(Key::priceLocale)->currentData(), "USD");
    EXPECT_EQ(library.field(Key::price)->text(), VLDocument::formatterForLocale("USD")->stringFromNumber(24.99));
    EXPECT_FALSE(library.sheet()->findChild<VLDraggableImageView *>("coverView")->image().isNull());
    EXPECT_EQ(library.grid()->headerState(0), VLFetchGridView::Found);
    // The bar steps to 1, then 2, and falls back to 0 at the end, with no value painted in
    // between.
    EXPECT_EQ(painted.values, (QList<double> {1, 2, 0}));
    EXPECT_EQ(library.status(), QString());

    // Keypad Enter saves and closes the sheet even while a text field has the focus.
    library.field(Key::title)->setFocus();
    library.pressKeypadEnter();
    EXPECT_FALSE(library.sheet()->isVisible());
    // indexOf gives -1 for a title that isn't shown, and the ASSERT stops the test before that
    // could be used as a row.
    const int row = int(library.shownTitles().indexOf("Harbour Tales"));
    ASSERT_GE(row, 0);
    library.window->itemsTableView()->selectRow(row);
    VLSingleItemDetailView *detail = library.window->detailController()->currentDetailView();
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->coverView()->image().isNull());

    // The package is read back after the save, so the checks below see what was stored and not the
    // objects the window still holds.
    QString error;
    ASSERT_TRUE(library.document->saveDocument(&error)) << error.toStdString();
    auto stored = library.package.read();
    VLItem *kept = nullptr;
    for (VLStoredObject *object : stored->fetch({library.document->itemEntityName()})) {
        if (auto *item = dynamic_cast<VLItem *>(object); item && item->title() == "Harbour Tales")
            kept = item;
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->value(Key::isbn), "0306406152");
    EXPECT_EQ(kept->value(Key::publisher), "Harbour House");
    EXPECT_DOUBLE_EQ(kept->value(Key::price).toDouble(), 24.99);
    EXPECT_EQ(kept->priceLocale(), "USD");
    EXPECT_TRUE(kept->hasCoverImage());
}

TEST_F(BookLookup, ADroppedLinkIsLookedUpSavedAndClosedByItself)
{
    const QStringList before = library.document->mainList()->itemOids();
    ASSERT_TRUE(dropLinkOnSidebar(library.window, QUrl("https://www.amazon.com/dp/0306406152")));
    ASSERT_NE(library.sheet(), nullptr);
    EXPECT_TRUE(library.editor()->isFetching());
    QList<int> results;
    // The look-up ends only once events are served, so connecting after the drop still catches the
    // signal. The sheet is also the context object, which ends the connection with it.
    QObject::connect(
        library.sheet(), &QDialog::finished, library.sheet(), [&results](int result) { results << result; });
    ASSERT_TRUE(FetchTest::waitFor([&] { return !library.sheet()->isVisible(); }));
    // 1 is QDialog::Accepted: the sheet saved and closed without a click.
    EXPECT_EQ(results, QList<int> {1});
    EXPECT_EQ(library.document->mainList()->itemOids().size(), before.size() + 1);
    EXPECT_GE(library.shownTitles().indexOf("Harbour Tales"), 0);
    VLItem *book = library.itemTitled("Harbour Tales");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->value(Key::isbn), "0306406152");
    EXPECT_TRUE(book->hasCoverImage());
}

TEST_F(BookLookup, CancellingADroppedLinksLookUpAddsNothingThenOrLater)
{
    const QStringList before = library.document->mainList()->itemOids();
    // The server is stalled before the drop, so the look-up is certain to be still running when
    // the sheet is cancelled.
    library.server.setStalled(true);
    ASSERT_TRUE(dropLinkOnSidebar(library.window, QUrl("https://www.amazon.com/dp/0306406152")));
    ASSERT_TRUE(library.editor()->isFetching());
    QList<int> results;
    QObject::connect(
        library.sheet(), &QDialog::finished, library.sheet(), [&results](int result) { results << result; });
    library.cancel();
    // 0 is QDialog::Rejected, reported once.
    EXPECT_EQ(results, QList<int> {0});
    // Releasing the server and serving events for a while gives a late answer its chance to
    // arrive; the list must stay as it was even then.
    library.server.setStalled(false);
    LookupLibrary::serveEventsFor(300);
    EXPECT_EQ(library.document->mainList()->itemOids(), before);

    // A later look-up in the sheet fills it and leaves the saving to the user.
    library.addItem();
    library.type(Key::isbn, "0306406152");
    library.search();
    ASSERT_TRUE(library.waitForLookupEnd());
    EXPECT_EQ(library.field(Key::title)->text(), "Harbour Tales");
    EXPECT_TRUE(library.sheet()->isVisible());
    EXPECT_EQ(library.document->mainList()->itemOids(), before);
    library.cancel();
    EXPECT_EQ(library.document->mainList()->itemOids(), before);
}

} // namespace
