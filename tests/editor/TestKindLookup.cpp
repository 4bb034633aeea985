/*
 * Checks code look-ups for albums, movies and comics, from the typed or dropped code to the item
 * in the saved file. The KindLookup tests use one scripted site per kind and look at which codes
 * are accepted, which sounds and warnings follow, and which codes reach the site. The KindEndToEnd
 * tests fetch an item, save it, edit it, save again and read the library back from disk. For
 * albums and movies they go through product pages on a loopback server, and for comics through a
 * scripted site. Kinds are told apart by the address of their shared Kind object, so those objects
 * are passed by reference or pointer.
 */
#include "LookupLibrary.h"
#include "ProductPageRows.h"
#include "TestSupport.h"
#include "editor/VLAlbumController.h"
#include "editor/VLComicController.h"
#include "editor/VLMovieController.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "fetch/productpages/VLMovieCastLookup.h"
#include "model/VLAlbum.h"
#include "model/VLComic.h"
#include "model/VLMovie.h"
#include "widgets/VLDraggableImageView.h"
#include "window/VLDocumentDetailController.h"
#include "window/VLSingleItemDetailView.h"

namespace {

namespace Key = VLAttributeKey;
using Kind = VLDocumentKind;

// A CueCat reader's output for the barcode 9781843549161.
const char *const cueCatOutput = ".C3nZC3nZC3nYD3b6ENnZCNnY.cGen.ENr7CNT3Chz3ENj1CG.";
// The check digit is right: the digits in odd places sum to 14, times 3 is 42, plus 16 for the
// even places makes 58, and the final 2 brings it to 60.
const QString validUpc = QStringLiteral("036000291452");
const QString validAsin = QStringLiteral("B000FC1PJI");

// The scripted site each kind looks its items up on, answering with a title at once.
LookupLibrary::Site siteFor(const Kind &kind)
{
    // Compares addresses, so a copy of a Kind would match neither test and fall through to the
    // comics site.
    if (&kind == &Kind::album())
        return {"Music_US_Amazon", "VLFetcherAlbumsAmazonUS", "Shop", {{Key::title, "Found"}}};
    if (&kind == &Kind::movie())
        return {"Movies_US_Amazon", "VLFetcherMoviesAmazonUS", "Shop", {{Key::title, "Found"}}};
    return {"Comics_US_GCD", "VLFetcherComicsGCD_US", "Comics", {{Key::title, "Found"}}};
}

// The codes a site was asked for: the manager hands each over as it was asked ("originalUpc").
QVariantMap codesOf(const QVariantMap &input)
{
    // Codes missing from the input are left out of the result. Comparing the whole map with the
    // expected one therefore catches a code that should not have been sent as well as one that is
    // missing.
    QVariantMap codes;
    for (const QString &key : {Key::upc, Key::asin, Key::gcdn, Key::cbdbn, Key::isbn, Key::lccn}) {
        const QString asked = QStringLiteral("original") + key.left(1).toUpper() + key.mid(1);
        if (input.contains(asked))
            codes.insert(key, input.value(asked));
    }
    return codes;
}

// One search on a new sheet: what is typed, then what the sheet must show and play, and either the
// warning it raises or the codes its site receives.
struct CheckRow
{
    const char *name;
    QList<const Kind *> kinds;
    // Code fields not named here are left as the new sheet has them.
    QVariantMap typed;
    // The code fields after Search, of those named.
    QVariantMap shown;
    // Compared as a whole list, so an empty one demands silence and a single entry demands exactly
    // one sound.
    QStringList sounds;
    // The warning's title; none when the look-up runs.
    const char *warning;
    // The codes the site is asked for.
    QVariantMap sent;
};

const QList<const Kind *> upcAndAsinKinds = {&Kind::album(), &Kind::movie()};
// Rows that use this list type only a UPC, the one code that all three kinds have in common here.
const QList<const Kind *> everyKind = {&Kind::album(), &Kind::movie(), &Kind::comic()};

// A row with a warning has nothing in sent, because a refused search must not start a fetcher. A
// row without one lists exactly the codes that go out, which can be fewer than were typed: "12345"
// is no valid UPC, so only the ASIN beside it is sent.
QList<CheckRow> checkRows()
{
    // The add-on is cut off, so "036000291452 12345" becomes the first 12 digits, while the spaces
    // in "0 12345 67890 5" are kept both on the sheet and in the request. For comics, "123a" is
    // refused as the only code, yet "x9" goes out unchanged beside a valid UPC, and " abc " is
    // trimmed to "abc". An ISBN does not count as a code to look a comic up by.
    return {
        {"both codes blank", upcAndAsinKinds, {{Key::upc, "   "}, {Key::asin, ""}}, {}, {VLNamedSounds::systemBeep},
            "Blank UPC and ASIN.", {}},
        {"a UPC with a 5-digit add-on", everyKind, {{Key::upc, validUpc + " 12345"}}, {{Key::upc, validUpc}},
            {VLNamedSounds::scanBeep}, nullptr, {{Key::upc, validUpc}}},
        {"a UPC typed as printed", everyKind, {{Key::upc, "0 12345 67890 5"}}, {{Key::upc, "0 12345 67890 5"}},
            {VLNamedSounds::scanBeep}, nullptr, {{Key::upc, "0 12345 67890 5"}}},
        {"a valid UPC beeps once", everyKind, {{Key::upc, validUpc}}, {{Key::upc, validUpc}}, {VLNamedSounds::scanBeep},
            nullptr, {{Key::upc, validUpc}}},
        {"CueCat output", everyKind, {{Key::upc, cueCatOutput}}, {{Key::upc, "9781843549161"}},
            {VLNamedSounds::scanBeep}, nullptr, {{Key::upc, "9781843549161"}}},
        {"an invalid UPC with a valid ASIN", upcAndAsinKinds, {{Key::upc, "12345"}, {Key::asin, validAsin}}, {}, {},
            nullptr, {{Key::asin, validAsin}}},
        {"neither valid", upcAndAsinKinds, {{Key::upc, "12345"}, {Key::asin, "B0"}}, {}, {VLNamedSounds::systemBeep},
            "Invalid UPC and ASIN.", {}},
        {"a comic with only an ISBN", {&Kind::comic()}, {{Key::isbn, "0306406152"}}, {}, {VLNamedSounds::systemBeep},
            "Blank UPC, GCD, and CBDB Code.", {}},
        {"letters in the UPC and digits in the GCD number", {&Kind::comic()},
            {{Key::upc, "ABCDEF"}, {Key::gcdn, "12345"}}, {}, {}, nullptr, {{Key::gcdn, "12345"}}},
        {"a GCD number with a letter alone", {&Kind::comic()}, {{Key::gcdn, "123a"}}, {}, {VLNamedSounds::systemBeep},
            "Invalid UPC and GCD and CBDB Code.", {}},
        {"the database numbers travel unchecked", {&Kind::comic()},
            {{Key::upc, validUpc}, {Key::gcdn, "x9"}, {Key::cbdbn, " abc "}}, {{Key::cbdbn, "abc"}},
            {VLNamedSounds::scanBeep}, nullptr, {{Key::upc, validUpc}, {Key::gcdn, "x9"}, {Key::cbdbn, "abc"}}},
    };
}

} // namespace

// Runs each row for each kind it names. One library serves all rows of a kind, so every row clears
// the sounds, counts from a new starting point and gives up its item at the end.
TEST(KindLookup, EachKindsCodesAreCheckedThroughItsSheetsSearch)
{
    for (const Kind *kind : everyKind) {
        SCOPED_TRACE(kind->itemType.toStdString());
        LookupLibrary library(*kind);
        ASSERT_NE(library.open(), nullptr);
        library.useSites({siteFor(*kind)});
        for (const CheckRow &row : checkRows()) {
            if (!row.kinds.contains(kind))
                continue;
            SCOPED_TRACE(row.name);
            library.addItem();
            library.sounds.clear();
            // The counter covers all scripted fetchers and is not reset between rows, so only the
            // difference from this value says what the row's own search did.
            const int startsBefore = ScriptedFetcher::allStarts;
            // A QVariantMap is walked in the order of its keys, so the codes are typed in that
            // order and not as the row lists them.
            for (auto code = row.typed.cbegin(); code != row.typed.cend(); ++code)
                library.type(code.key(), code.value().toString());
            library.search();
            EXPECT_EQ(library.sounds, row.sounds);
            for (auto code = row.shown.cbegin(); code != row.shown.cend(); ++code)
                EXPECT_EQ(library.field(code.key())->text(), code.value().toString()) << code.key().toStdString();
            QMessageBox *alert = library.alert();
            if (row.warning) {
                // A failed ASSERT leaves the whole test, so the remaining rows and kinds are not
                // run either.
                ASSERT_NE(alert, nullptr);
                EXPECT_EQ(alert->text(), QString::fromLatin1(row.warning));
                alert->accept();
                EXPECT_FALSE(library.editor<VLItemController>()->isFetching());
                EXPECT_EQ(ScriptedFetcher::allStarts, startsBefore);
            } else {
                EXPECT_EQ(alert, nullptr);
                ASSERT_TRUE(library.waitForLookupEnd());
                // Must hold before the codes are compared: if no fetcher had started,
                // lastStartedWith could still describe an earlier row's look-up.
                ASSERT_EQ(ScriptedFetcher::allStarts, startsBefore + 1);
                EXPECT_EQ(codesOf(ScriptedFetcher::lastStartedWith), row.sent);
                EXPECT_EQ(library.field(Key::title)->text(), "Found");
            }
            // Closes the sheet without saving, so the item of this row is gone before the next row
            // adds its own.
            library.cancel();
        }
    }
}

// Dropping a code does the work of typing, searching and saving: the test calls neither search()
// nor save(), and still expects a stored item.
TEST(KindLookup, DroppedCodesOfTheKindsTypesFillInLookUpAndSave)
{
    const struct
    {
        // Has to be a reference, since siteFor compares addresses and a copied album or movie kind
        // would be given the comics site.
        const Kind &kind;
        QVariantMap codes;
    } kinds[] = {
        {Kind::album(), {{Key::upc, validUpc}, {Key::asin, validAsin}}},
        {Kind::movie(), {{Key::upc, validUpc}, {Key::asin, validAsin}}},
        {Kind::comic(), {{Key::upc, validUpc}, {Key::gcdn, "12345"}, {Key::cbdbn, "678"}}},
    };
    for (const auto &row : kinds) {
        SCOPED_TRACE(row.kind.itemType.toStdString());
        LookupLibrary library(row.kind);
        ASSERT_NE(library.open(), nullptr);
        library.useSites({siteFor(row.kind)});
        // Each code is dropped on a new item of its own, so it has to be enough for a look-up
        // without the others.
        for (auto code = row.codes.cbegin(); code != row.codes.cend(); ++code) {
            SCOPED_TRACE(code.key().toStdString());
            const QStringList before = library.document->mainList()->itemOids();
            library.addItem();
            VLItemController *editor = library.editor<VLItemController>();
            editor->handleDraggedInCode(code.key(), code.value().toString());
            EXPECT_EQ(library.field(code.key())->text(), code.value().toString());
            // The whole map is compared, so a code left from an earlier drop on the same editor
            // would fail here.
            EXPECT_EQ(editor->draggedCodeDictionary(), (QVariantMap {{code.key(), code.value()}}));
            // The sheet closing by itself is the sign that the look-up has ended and the item has
            // been saved.
            ASSERT_TRUE(FetchTest::waitFor([&] { return !library.sheet()->isVisible(); }));
            const QStringList after = library.document->mainList()->itemOids();
            ASSERT_EQ(after.size(), before.size() + 1);
            QString added;
            // Every look-up here yields the title "Found", so the new item can't be recognised by
            // title. It is the one whose identifier was not in the list before the drop.
            for (const QString &oid : after) {
                if (!before.contains(oid))
                    added = oid;
            }
            VLItem *item = library.document->itemForOid(added);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->value(Key::title), "Found");
            EXPECT_EQ(item->value(code.key()), code.value());
        }

        // A code of another type fills in nothing: the look-up runs on the blank sheet and is refused.
        const QStringList before = library.document->mainList()->itemOids();
        library.addItem();
        library.editor<VLItemController>()->handleDraggedInCode(Key::lccn, "2001012345");
        // An album, movie or comic has no use for an LCCN, so the code must not be remembered as
        // dropped. The UPC field stays blank, and the search that follows has nothing to go on.
        EXPECT_FALSE(library.editor<VLItemController>()->draggedCodeDictionary().contains(Key::lccn));
        EXPECT_EQ(library.field(Key::upc)->text(), "");
        ASSERT_NE(library.alert(), nullptr);
        library.alert()->accept();
        EXPECT_TRUE(library.sheet()->isVisible());
        library.cancel();
        // The refused drop leaves no half-made item behind once the sheet is cancelled.
        EXPECT_EQ(library.document->mainList()->itemOids(), before);
    }
}

// An ISBN lies between the other two cases: the comic's sheet has a field for it, so the drop is
// accepted, but the search still asks for a UPC, GCD or CBDB code and is refused.
TEST(KindLookup, AComicsDroppedIsbnIsFilledInButNeedsAnotherCodeToLookUp)
{
    LookupLibrary library(Kind::comic());
    ASSERT_NE(library.open(), nullptr);
    library.useSites({siteFor(Kind::comic())});
    library.addItem();
    library.editor<VLItemController>()->handleDraggedInCode(Key::isbn, "0306406152");
    EXPECT_EQ(library.field(Key::isbn)->text(), "0306406152");
    // Checked with ASSERT because the next lines use the pointer.
    ASSERT_NE(library.alert(), nullptr);
    EXPECT_EQ(library.alert()->text(), "Blank UPC, GCD, and CBDB Code.");
    library.alert()->accept();
    EXPECT_TRUE(library.asked().isEmpty());
    EXPECT_TRUE(library.sheet()->isVisible());
    library.cancel();
}

TEST(KindLookup, WithNoActiveSiteTheComicsSearchSaysSo)
{
    LookupLibrary library(Kind::comic());
    ASSERT_NE(library.open(), nullptr);
    library.useSites({});
    library.addItem();
    // This number is accepted on its own when a site is active, so the missing site is the only
    // reason for the search to stop. It is reported in the status line and not in a warning box.
    library.type(Key::gcdn, "12345");
    library.search();
    EXPECT_FALSE(library.editor<VLItemController>()->isFetching());
    EXPECT_FALSE(library.status().isEmpty());
    EXPECT_EQ(library.alert(), nullptr);
    EXPECT_TRUE(library.field(Key::title)->isEnabled());
    library.cancel();
}

namespace {

using namespace ProductPageRows;

// The path and query of an address, as the server records a request for it.
QString targetOf(const QUrl &url)
{
    // The fully encoded form keeps escapes such as %28 as they are, which is how they appear in a
    // request line. The question mark is added only when there is a query, so a plain path stays a
    // plain path.
    return url.path(QUrl::FullyEncoded)
        + (url.hasQuery() ? QStringLiteral("?") + url.query(QUrl::FullyEncoded) : QString());
}

QString fixture(const QString &name)
{
    return QString::fromUtf8(VLTest::fixtureData(QStringLiteral("fetch/") + name));
}

// The ASIN is part of the product page's address and the UPC is what the tests type. The UPC's
// check digit is right: 3 times 20 for the odd places plus 25 for the even ones is 85, and the
// final 5 makes 90.
const QString shopAsin = QStringLiteral("B000TEST01");
const QString shopUpc = QStringLiteral("012345678905");

// A library of the kind whose one site is the shop's US product pages (and, for movies, the movie
// database's search and credits), served from a loopback server.
class ShopLibrary : public LookupLibrary
{
public:
    explicit ShopLibrary(const Kind &kind)
        : LookupLibrary(kind)
    {
    }

    // Points the shop, its images and the cast look-up at the loopback server, then lays out a
    // page for each request of the chain: seller search, product page, tracks or cast, and cover.
    // Answers false if the library did not open, in which case nothing is set up.
    bool openOnTheShop()
    {
        if (!open())
            return false;
        const QString base = server.baseUrl().toString();
        hosts.set(QStringLiteral("AmazonUS"), base);
        hosts.set(VLFetcherAmazon::imageSite, base + "/images");
        hosts.set(VLMovieCastLookup::site, base);
        server.setPage(QStringLiteral("/gp/seller/search.html"), fixture("seller-search.html").toUtf8());
        const QString images = base + "/images";
        // Any kind other than the album is set up as a movie, so the class suits these two kinds
        // only.
        if (&kind == &Kind::album()) {
            const QString locale = albumMember("US").locale;
            const QString page = albumPage(locale, "Quiet Records", "June 1, 2004", images);
            // The path is taken from the product's own address, so the page sits exactly where the
            // fetcher will ask for it.
            server.setPage(targetOf(albumMember("US").productUrl(shopAsin)), page.toUtf8(), "text/html");
            server.setPage(QStringLiteral("/gp/tracks/B000TEST01"), fixture("track-list.html").toUtf8());
            server.setPage(QStringLiteral("/images/I/41album._SL500_.jpg"), FetchTest::picture(40, 60), "image/png");
            useSources({QStringLiteral("Music_US_Amazon")});
        } else {
            const QString locale = movieMember("US").site.locale;
            const QString page = moviePage(locale, "Harbour Lights [DVD] (1999)", "March 3, 2009", "", images);
            server.setPage(targetOf(movieMember("US").site.productUrl(shopAsin)), page.toUtf8(), "text/html");
            // The cast search is expected for "Harbour Lights (1999)": the product title without
            // its "[DVD]", with spaces as plus signs and the brackets as %28 and %29. A request
            // with any other query would not match this page.
            server.setPage(QStringLiteral("/find?s=all&q=Harbour+Lights+%281999%29&x=0&y=0"),
                fixture("movie-search-one.html").toUtf8());
            server.setPage(QStringLiteral("/title/tt0000101/fullcredits"), fixture("movie-credits.html").toUtf8());
            server.setPage(QStringLiteral("/images/I/41movie._SL500_.jpg"), FetchTest::picture(40, 60), "image/png");
            // The source is switched on last, when the hosts and pages it depends on are in place.
            useSources({QStringLiteral("Movies_US_Amazon")});
        }
        return true;
    }

    // Saves the library, and answers the stored item of the title as the saved file holds it.
    std::unique_ptr<VLManagedObjectContext> reopened()
    {
        // A failed save is recorded but does not stop the function, because GoogleTest's ASSERT
        // can't be used where a value is returned. The caller owns the context and has to keep it
        // while it reads items from it.
        QString error;
        EXPECT_TRUE(document->saveDocument(&error)) << error.toStdString();
        return package.read();
    }
    static VLItem *titled(VLManagedObjectContext &context, const QString &entity, const QString &title)
    {
        // The cast passes over objects that are not items. The first item with the title is
        // returned, or null if there is none.
        for (VLStoredObject *object : context.fetch({entity})) {
            if (auto *item = dynamic_cast<VLItem *>(object); item && item->title() == title)
                return item;
        }
        return nullptr;
    }
    // Selects the item's row; answers the detail pane's view of it.
    VLSingleItemDetailView *showInTable(const QString &title)
    {
        const int row = int(shownTitles().indexOf(title));
        // EXPECT only records the failure, so the return below is what keeps row -1 from being
        // selected. Callers must allow for null.
        EXPECT_GE(row, 0) << title.toStdString();
        if (row < 0)
            return nullptr;
        window->itemsTableView()->selectRow(row);
        return window->detailController()->currentDetailView();
    }
};

// Builds one name and role pair in the shape the actor and artist lists use, so that expected and
// fetched entries can be compared whole.
QVariantMap castMember(const char *name, const char *role)
{
    return {{Key::name, QString::fromUtf8(name)}, {Key::role, QString::fromUtf8(role)}};
}

} // namespace

// The typed UPC leads through the seller search to the product page, and from there to the track
// list and the cover, so a break in any of these steps shows up as a missing value on the sheet.
TEST(KindEndToEnd, AnAlbumByUpcComesBackWithItsArtistsAndTracksAndIsSavedEditedAndKept)
{
    ShopLibrary library(Kind::album());
    ASSERT_TRUE(library.openOnTheShop());
    EXPECT_TRUE(VLMainMenu::actionForTag(library.window->menuBar(), VLMenuTag::AddItem)->isEnabled());
    library.addItem();
    library.type(Key::upc, shopUpc);
    library.search();
    ASSERT_TRUE(library.waitForLookupEnd());
    // Artists and tracks are lists and not single text fields, so they are read from the editor's
    // working copy.
    const QVariantMap &workingCopy = library.editor<VLAlbumController>()->itemDictionary();
    EXPECT_EQ(library.field(Key::title)->text(), "Night Songs");
    EXPECT_EQ(library.field(Key::label)->text(), "Quiet Records");
    EXPECT_EQ(workingCopy.value(Key::artists).toStringList(), (QStringList {"Cy Band", "Di Voice"}));
    const QStringList tracks = {"Intro", "Mr. Brown", "Untitled", "Part 1. Dawn", "Coda"};
    EXPECT_EQ(workingCopy.value(Key::tracks).toStringList(), tracks);
    VLTableView *trackTable = library.editor<VLAlbumController>()->tracksTableView();
    // Rows count from 0 and the numbers shown from 1: row 4 holds the fifth track, with 5 in its
    // first column and the title in its second.
    EXPECT_EQ(trackTable->model()->index(4, 1).data().toString(), "Coda");
    EXPECT_EQ(trackTable->model()->index(4, 0).data().toInt(), 5);
    library.save();
    EXPECT_FALSE(library.sheet()->isVisible());

    VLSingleItemDetailView *detail = library.showInTable("Night Songs");
    ASSERT_NE(detail, nullptr);
    // The picture was fetched from the loopback server, so seeing it in the detail pane shows that
    // the cover was saved with the item.
    EXPECT_FALSE(detail->coverView()->image().isNull());

    ASSERT_TRUE(library.getInfo("Night Songs"));
    EXPECT_EQ(library.field(Key::upc)->text(), shopUpc);
    library.type(Key::title, "Night Songs Live");
    library.save();
    // The new title appears once and the old one is gone, so the edit changed the item and did not
    // add a second.
    EXPECT_EQ(library.shownTitles().count("Night Songs Live"), 1);
    EXPECT_FALSE(library.shownTitles().contains("Night Songs"));

    // From here on the values come from the file on disk, so a value that lived only in the open
    // document would be missing.
    auto stored = library.reopened();
    // A dynamic_cast of null gives null, so the one check below covers both a missing item and an
    // item of another class.
    auto *kept
        = dynamic_cast<VLAlbum *>(ShopLibrary::titled(*stored, library.document->itemEntityName(), "Night Songs Live"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->value(Key::upc), shopUpc);
    EXPECT_EQ(kept->value(Key::label), "Quiet Records");
    EXPECT_EQ(kept->artists(), (QStringList {"Cy Band", "Di Voice"}));
    EXPECT_EQ(kept->tracks(), tracks);
}

// Besides the product page, this look-up needs the movie database: a search by title and year
// leads to the credits, which supply the cast.
TEST(KindEndToEnd, AMovieByUpcComesBackWithItsDirectorsAndCastAndIsSavedEditedAndKept)
{
    ShopLibrary library(Kind::movie());
    ASSERT_TRUE(library.openOnTheShop());
    library.addItem();
    library.type(Key::upc, shopUpc);
    library.search();
    ASSERT_TRUE(library.waitForLookupEnd());
    const QVariantMap &workingCopy = library.editor<VLMovieController>()->itemDictionary();
    // The page's title is "Harbour Lights [DVD] (1999)"; the format and the year must not end up
    // in the field.
    EXPECT_EQ(library.field(Key::title)->text(), "Harbour Lights");
    EXPECT_EQ(library.field(Key::studio)->text(), "Harbour Films");
    EXPECT_EQ(library.field<QComboBox>(Key::regionCode)->currentText(), "2");
    EXPECT_EQ(workingCopy.value(Key::directors).toStringList(), QStringList {"Cy Director"});
    const QVariantList actors = workingCopy.value(Key::actorRoleDicts).toList();
    // Stops the test before at(0) and at(1) could reach past the end of a short list.
    ASSERT_GE(actors.size(), 2);
    EXPECT_EQ(actors.at(0), castMember("Ann Example", "Mary & the Keeper"));
    EXPECT_EQ(actors.at(1), castMember("Bo Sample", "Harbour Master (as Bo \"B.\" Sample)"));
    library.save();
    ASSERT_NE(library.showInTable("Harbour Lights"), nullptr);

    ASSERT_TRUE(library.getInfo("Harbour Lights"));
    // The region has to come back from the stored item as the same choice, since the sheet has
    // been closed and opened again since the look-up.
    EXPECT_EQ(library.field<QComboBox>(Key::regionCode)->currentText(), "2");
    library.type(Key::title, "Harbour Lights Restored");
    library.save();
    EXPECT_EQ(library.shownTitles().count("Harbour Lights Restored"), 1);
    EXPECT_FALSE(library.shownTitles().contains("Harbour Lights"));

    auto stored = library.reopened();
    auto *kept = dynamic_cast<VLMovie *>(
        ShopLibrary::titled(*stored, library.document->itemEntityName(), "Harbour Lights Restored"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->value(Key::regionCode), "2");
    EXPECT_EQ(kept->directors(), QStringList {"Cy Director"});
    ASSERT_GE(kept->actorRoleDicts().size(), 2);
    // A stored entry is a plain QVariant, so it is turned back into a map before its role is read.
    EXPECT_EQ(kept->actorRoleDicts().at(0).toMap().value(Key::role), "Mary & the Keeper");
}

// The site's answers are scripted, so this covers the way from the fetched values to the file and
// not the reading of a page.
TEST(KindEndToEnd, AComicComesBackThroughItsScriptedSiteAndIsSavedEditedAndKept)
{
    LookupLibrary library(Kind::comic());
    ASSERT_NE(library.open(), nullptr);
    const QVariantList artists = {castMember("Ann Ink", "Inker"), castMember("Bo Pen", "Writer")};
    // The site answers under artistRoles, while the working copy and the stored comic hold the
    // same list as artistRoleDicts, so the look-up has to carry it from one key to the other.
    library.useSites({{"Comics_US_GCD", "VLFetcherComicsGCD_US", "Comics",
        {{Key::title, "Harbour Comics #3"}, {Key::publisher, "Harbour Press"}, {Key::artistRoles, artists},
            {Key::stories, QStringList {"Night Watch", "Low Tide"}}},
        {Key::title, Key::publisher, Key::artistRoles, Key::stories}}});
    library.addItem();
    library.type(Key::gcdn, "12345");
    library.search();
    ASSERT_TRUE(library.waitForLookupEnd());
    const QVariantMap &workingCopy = library.editor<VLComicController>()->itemDictionary();
    EXPECT_EQ(library.field(Key::title)->text(), "Harbour Comics #3");
    EXPECT_EQ(workingCopy.value(Key::artistRoleDicts).toList(), artists);
    EXPECT_EQ(workingCopy.value(Key::stories).toStringList(), (QStringList {"Night Watch", "Low Tide"}));
    // The site supplies no grade, so this choice made by hand shows that fetched and entered
    // values are saved together.
    library.chooseText(Key::grade, "VF+");
    library.save();

    ASSERT_TRUE(library.getInfo("Harbour Comics #3"));
    EXPECT_EQ(library.field<QComboBox>(Key::grade)->currentText(), "VF+");
    // Replaces a fetched value by hand. The file must end up with "Quay Press" and not with the
    // site's "Harbour Press".
    library.type(Key::publisher, "Quay Press");
    library.save();
    EXPECT_EQ(library.shownTitles().count("Harbour Comics #3"), 1);

    QString error;
    ASSERT_TRUE(library.document->saveDocument(&error)) << error.toStdString();
    auto stored = library.package.read();
    VLComic *kept = nullptr;
    // The loop runs on after a match, so the last one would win; the count of 1 checked above
    // means there is only one to find.
    for (VLStoredObject *object : stored->fetch({library.document->itemEntityName()})) {
        if (auto *comic = dynamic_cast<VLComic *>(object); comic && comic->title() == "Harbour Comics #3")
            kept = comic;
    }
    ASSERT_NE(kept, nullptr);
    // The number typed to start the look-up is kept as part of the comic, although the site did
    // not send it back.
    EXPECT_EQ(kept->value(Key::gcdn), "12345");
    EXPECT_EQ(kept->value(Key::grade), "VF+");
    EXPECT_EQ(kept->value(Key::publisher), "Quay Press");
    EXPECT_EQ(kept->artistRoleDicts(), artists);
    EXPECT_EQ(kept->stories(), (QStringList {"Night Watch", "Low Tide"}));
}
