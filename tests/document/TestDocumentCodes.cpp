/*
 * Checks how raw texts and dropped links turn into item codes for each kind of library, and how
 * new items are made and fetched data is merged. Tables of cases run through documents that have
 * no package, first with the forms that return a dictionary, then with those that answer through a
 * callback. For the callback forms a replacement page loader delivers shop pages from the event
 * loop, so a test can look at the state before and after a page is read. Pages already read stay
 * known beyond one document, which makes the product numbers and the order of the cases matter.
 */
#include <QHash>
#include <QList>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <optional>

#include "LibraryPackage.h"
#include "SiteHostsOverride.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "foundation/VLCodeFormatter.h"
#include "model/VLItem.h"
#include "model/VLList.h"

namespace {

using Kinds = QList<const VLDocumentKind *>;

const Kinds books = {&VLDocumentKind::book()};
// Albums and movies follow the same code rules, so one case listed for both is run once with each.
const Kinds media = {&VLDocumentKind::album(), &VLDocumentKind::movie()};
const Kinds comics = {&VLDocumentKind::comic()};

// A document of the kind without a package: the code rules need none. Making it applies the user
// defaults, which let the ISBN rules take ASINs.
std::unique_ptr<VLDocument> documentOf(const VLDocumentKind &kind)
{
    // The path need not exist: the kind is chosen by the extension alone.
    return VLDocument::documentForPackage(QStringLiteral("Library.") + kind.packageExtension);
}

// One text and the codes each of the listed kinds must find in it; an empty map means that no code
// is recognized.
struct CodeCase
{
    Kinds kinds;
    QString text;
    QVariantMap expected;
};

// Runs each case on a new document for each of its kinds. The reading is passed in, so raw codes
// and dropped links share the loop. A failed ASSERT leaves only this helper, not the test that
// called it.
void expectCodes(
    const QList<CodeCase> &cases, const std::function<QVariantMap(const VLDocument &, const QString &)> &read)
{
    for (const CodeCase &test : cases) {
        for (const VLDocumentKind *kind : test.kinds) {
            SCOPED_TRACE(kind->itemType.toStdString() + " <" + test.text.toStdString() + ">");
            const auto document = documentOf(*kind);
            ASSERT_TRUE(document);
            EXPECT_EQ(read(*document, test.text), test.expected);
        }
    }
    // A document of no kind takes no code.
    EXPECT_TRUE(read(VLDocument(), QStringLiteral("0306406152")).isEmpty());
}

const QList<CodeCase> &rawCodeCases()
{
    // An ISBN-13 is stored as its ISBN-10: 9780306406157 loses the 978 and its last digit, and
    // 030640615 gives the weighted sum 130, which is 9 modulo 11, so the new check digit is 2. The
    // ten digits of 2001000002 sum to 29, not a multiple of 11, and so become an lccn. For media,
    // extra digits after the UPC are cut off. For comics, a leading g or c selects the database
    // and is removed, bare digits count as gcdn, and a letter without digits gives nothing.
    static const QList<CodeCase> cases = {
        {books, "0306406152", {{"isbn", "0306406152"}}},
        {books, "9780306406157", {{"isbn", "0306406152"}}},
        {books, "B000FC1PJI", {{"isbn", "B000FC1PJI"}}},
        // Shorter than an ISBN, or ten digits that fail its check: a control number, as given.
        {books, "85000002", {{"lccn", "85000002"}}},
        {books, "2001000002", {{"lccn", "2001000002"}}},
        {books, "sn 85000002", {{"lccn", "sn 85000002"}}},
        {books, "not a code", {}},

        {media, "036000291452", {{"upc", "036000291452"}}},
        {media, "036000291452 12", {{"upc", "036000291452"}}},
        {media, "036000291452 12345", {{"upc", "036000291452"}}},
        {media, "9780306406157", {{"upc", "9780306406157"}}},
        {media, "B000FC1PJI", {{"asin", "B000FC1PJI"}}},
        // Neither the UPC nor the ASIN rules take the groups apart; the EAN rule ignores the blanks.
        {media, "0 36000 29145 2", {{"upc", "0 36000 29145 2"}}},
        {media, "lowercase", {}},

        {comics, "123", {{"gcdn", "123"}}},
        {comics, "g12", {{"gcdn", "12"}}},
        {comics, "c7", {{"cbdbn", "7"}}},
        {comics, "g", {}},
        {comics, "c", {}},
        {comics, "x12", {}},

        {books + media + comics, "", {}},
        {books + media + comics, QString(), {}},
    };
    return cases;
}

const QList<CodeCase> &droppedCases()
{
    // A dropped comic link also gives a prefix that tells the two databases apart, and a series
    // page gets a key of its own. Bare digits, which count as a gcdn when given as a raw code, are
    // refused here, because a drop has to come from a known page.
    static const QList<CodeCase> cases = {
        {books, "https://www.amazon.com/dp/0306406152/ref=nosim", {{"isbn", "0306406152"}}},
        {books, "0306406152", {{"isbn", "0306406152"}}},
        {books, "https://shop.example/item/978-0-306-40615-7", {{"isbn", "0306406152"}}},
        {books, "https://shop.example/nothing/here", {}},

        {media, "https://www.amazon.com/dp/B000FC1PJI/ref=nosim", {{"asin", "B000FC1PJI"}}},
        {media, "https://shop.example/disc?ean=9780306406157", {{"upc", "9780306406157"}}},
        {media, "https://shop.example/disc?upc=036000291452", {{"upc", "036000291452"}}},
        {media, "a text without any code", {}},

        {comics, "https://www.comics.org/issue/12345/", {{"gcdn", "12345"}, {"prefix", "g"}}},
        {comics, "https://www.comics.org/series/678/", {{"gcdn_series", "678"}, {"prefix", "g"}}},
        {comics, "http://www.comicbookdb.com/issue.php?ID=4321", {{"cbdbn", "4321"}, {"prefix", "c"}}},
        {comics, "http://www.comicbookdb.com/title.php?ID=77", {{"cbdbn_series", "77"}, {"prefix", "c"}}},
        // Issue pages count only on the comic databases' own hosts.
        {comics, "https://www.example.com/issue/12345/", {}},
        {comics, "12345", {}},
    };
    return cases;
}

TEST(DocumentCodes, RawCodesOfEachKind)
{
    expectCodes(rawCodeCases(),
        [](const VLDocument &document, const QString &text) { return document.codeDictionaryForRawCode(text); });
}

TEST(DocumentCodes, DroppedLinksAndTextsOfEachKind)
{
    expectCodes(droppedCases(), [](const VLDocument &document, const QString &text) {
        // Plain text goes through QUrl as well: "0306406152" becomes a relative address with
        // nothing but a path, and its code must still be found.
        return document.codeDictionaryFromDraggedInURL(QUrl(text));
    });
}

// Every code type the tables answer, but for a comic series and the prefix letter, is one of the
// kind's item codes and is kept by an item of the kind under that key.
TEST(DocumentCodes, TheCodeTypesAreItemCodesOfTheKind)
{
    // These do not identify a single item: the prefix only names the database, and the other two
    // name a whole series.
    const QStringList notItemKeys = {"prefix", "gcdn_series", "cbdbn_series"};
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        LibraryFixture library;
        VLItem *item = library.insertItem(kind->itemEntityName());
        ASSERT_NE(item, nullptr);
        for (const QList<CodeCase> *cases : {&rawCodeCases(), &droppedCases()}) {
            for (const CodeCase &test : *cases) {
                // Both tables cover all the kinds, so cases meant for others are skipped.
                if (!test.kinds.contains(kind))
                    continue;
                for (auto code = test.expected.cbegin(); code != test.expected.cend(); ++code) {
                    if (notItemKeys.contains(code.key()))
                        continue;
                    SCOPED_TRACE(kind->itemType.toStdString() + " " + code.key().toStdString());
                    // Two separate things have to agree with the code rules: the kind's list of
                    // code types, and the item's own keys, tested by writing the value and reading
                    // it back.
                    EXPECT_TRUE(kind->itemCodeTypes.contains(code.key()));
                    item->setValue(code.key(), code.value());
                    EXPECT_EQ(item->value(code.key()), code.value());
                }
            }
        }
    }
}

TEST(DocumentCodes, ADropHandsItsCodeToTheWindow)
{
    struct Case
    {
        const VLDocumentKind &kind;
        QString text;
        std::optional<VLDraggedInCode> expected;
    };
    // The last member of the expected code is true only for a series: title.php?ID=77 gives "77"
    // as cbdbn_series with true, while an issue page gives false. No expected value means the drop
    // is refused.
    const Case cases[] = {
        {VLDocumentKind::book(), "https://www.amazon.com/dp/0306406152", VLDraggedInCode {"0306406152", "isbn", false}},
        {VLDocumentKind::book(), "0306406152", VLDraggedInCode {"0306406152", "isbn", false}},
        {VLDocumentKind::album(), "https://www.amazon.com/dp/B000FC1PJI",
            VLDraggedInCode {"B000FC1PJI", "asin", false}},
        {VLDocumentKind::movie(), "https://shop.example/dvd/9780306406157",
            VLDraggedInCode {"9780306406157", "upc", false}},
        {VLDocumentKind::comic(), "https://www.comics.org/issue/12345/", VLDraggedInCode {"12345", "gcdn", false}},
        {VLDocumentKind::comic(), "http://www.comicbookdb.com/title.php?ID=77",
            VLDraggedInCode {"77", "cbdbn_series", true}},
        {VLDocumentKind::book(), "no code here", std::nullopt},
        {VLDocumentKind::comic(), "https://www.comics.org/", std::nullopt},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.kind.itemType.toStdString() + " <" + test.text.toStdString() + ">");
        const auto document = documentOf(test.kind);
        const QUrl url(test.text);
        EXPECT_EQ(document->shouldAcceptDraggedInURL(url), test.expected.has_value());
        // Nothing is acted on until the window installs its handler.
        EXPECT_FALSE(document->actOnDraggedInURL(url));

        QList<VLDraggedInCode> handed;
        document->setDraggedInCodeHandler([&handed](const VLDraggedInCode &code) { handed << code; });
        EXPECT_EQ(document->actOnDraggedInURL(url), test.expected.has_value());
        // Exactly one code, or none, has arrived by the time the call returns, because these links
        // need no page to be read.
        EXPECT_EQ(handed, test.expected ? QList<VLDraggedInCode> {*test.expected} : QList<VLDraggedInCode> {});
    }
    VLDocument noKind;
    // FAIL returns from the function it is used in, so it needs a lambda without a result.
    noKind.setDraggedInCodeHandler([](const VLDraggedInCode &) { FAIL() << "a document of no kind acted"; });
    EXPECT_FALSE(noKind.actOnDraggedInURL(QUrl(QStringLiteral("0306406152"))));
}

// Product pages of the book shop by product number, handed to the code rules from the event loop
// as the fetch layer would; the shop's links name a host of their own.
class ShopPages
{
public:
    ShopPages()
    {
        // The loader is shared by the whole process and holds a pointer to this object, so the
        // destructor has to take it out again.
        VLCodeFormatter::setPageLoader([this](const QUrl &address, std::chrono::milliseconds, QObject *context,
                                           std::function<void(const QByteArray &)> done) {
            // A product number without an entry gives an empty page.
            const QByteArray page = pages.value(QUrlQuery(address).queryItemValue(QStringLiteral("ProdId")));
            // The zero delay holds the answer back until the event loop runs, even though the page
            // is at hand. Passing the context drops the answer if that object is destroyed first.
            QTimer::singleShot(0, context, [page, done = std::move(done)] { done(page); });
        });
    }
    ~ShopPages() { VLCodeFormatter::setPageLoader({}); }

    static QString link(const char *number)
    {
        return QStringLiteral("http://shop.test/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=%1&")
            .arg(QLatin1String(number));
    }

    // Page 11 carries an ISBN; page 12 is a product page without one, for links that lead to no
    // code.
    QHash<QString, QByteArray> pages {{QStringLiteral("11"), "<li><strong>ISBN: </strong>8535902775</li>"},
        {QStringLiteral("12"), "<html>Produto</html>"}};

private:
    // Kept as a member so that the host override lasts as long as the page loader.
    VLTest::SiteHostsOverride m_hosts {{QStringLiteral("Submarino")}, QUrl(QStringLiteral("http://shop.test"))};
};

// Raw codes and dropped links give their code dictionaries at once, as the forms that answer at
// once do; only a book shop's link whose page is unread answers later, with what the page tells.
TEST(DocumentCodes, AShopLinkOfABookGivesItsCodeDictionaryOnceItsPageIsRead)
{
    ShopPages shop;
    // The same page under a number no case has read before; a drop of 11 at that point would be
    // answered at once.
    shop.pages.insert(QStringLiteral("14"), shop.pages.value(QStringLiteral("11")));
    const struct
    {
        const VLDocumentKind &kind;
        bool dropped;
        QString text;
        // Whether the answer must be there before the call returns, without the event loop having
        // run.
        bool atOnce;
        QVariantMap expected;
    } cases[] = {
        {VLDocumentKind::book(), false, "0306406152", true, {{"isbn", "0306406152"}}},
        {VLDocumentKind::book(), true, "https://www.amazon.com/dp/0306406152", true, {{"isbn", "0306406152"}}},
        {VLDocumentKind::book(), false, "no code here", true, {}},
        {VLDocumentKind::book(), false, ShopPages::link("11"), false, {{"isbn", "8535902775"}}},
        {VLDocumentKind::book(), true, ShopPages::link("14"), false, {{"isbn", "8535902775"}}},
        {VLDocumentKind::book(), true, ShopPages::link("12"), false, {}},
        {VLDocumentKind::comic(), false, ShopPages::link("13"), true, {}},
        // Read before: known at once.
        {VLDocumentKind::book(), true, ShopPages::link("11"), true, {{"isbn", "8535902775"}}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.kind.itemType.toStdString() + " <" + test.text.toStdString() + ">"
            + (test.dropped ? " dropped" : " raw"));
        const auto document = documentOf(test.kind);
        QObject context;
        // Stays empty until the callback runs, which keeps "not answered yet" apart from an answer
        // with no codes in it.
        std::optional<QVariantMap> answer;
        const auto take = [&answer](const QVariantMap &codeDictionary) { answer = codeDictionary; };
        if (test.dropped)
            document->codeDictionaryFromDraggedInURL(QUrl(test.text), &context, take);
        else
            document->codeDictionaryForRawCode(test.text, &context, take);
        // Has to come before the wait below, which runs the event loop and lets the page arrive.
        EXPECT_EQ(answer.has_value(), test.atOnce);
        ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }));
        EXPECT_EQ(*answer, test.expected);
    }
}

TEST(DocumentCodes, ADroppedShopLinkIsAcceptedAndItsCodeHandedOnOnceItsPageIsRead)
{
    ShopPages shop;
    // A number used by no other test: a page already read would hand its code on at once and break
    // the check that nothing has arrived yet.
    shop.pages.insert(QStringLiteral("21"), shop.pages.value(QStringLiteral("11")));
    const auto document = documentOf(VLDocumentKind::book());
    QList<VLDraggedInCode> handed;
    document->setDraggedInCodeHandler([&handed](const VLDraggedInCode &code) { handed << code; });
    const QUrl link(ShopPages::link("21"));
    EXPECT_TRUE(document->shouldAcceptDraggedInURL(link));
    // True means the link was taken on, not that a code was found: the page is still unread and
    // nothing has been handed over.
    EXPECT_TRUE(document->actOnDraggedInURL(link));
    EXPECT_TRUE(handed.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&handed] { return !handed.isEmpty(); }));
    EXPECT_EQ(handed, QList<VLDraggedInCode> {VLDraggedInCode({"8535902775", "isbn", false})});
    // A link that names no product is still refused at once.
    EXPECT_FALSE(document->shouldAcceptDraggedInURL(QUrl(QStringLiteral("http://shop.test/"))));
}

TEST(DocumentCodes, ADroppedCodeOfBlanksIsNotHandedOn)
{
    // The asin is looked at before the upc, and once present it decides the result: a blank one
    // gives no code at all instead of falling back to the valid upc.
    EXPECT_EQ(VLDocumentCodes::draggedInCode(VLDocumentKind::album(), {{"asin", " \t"}, {"upc", "036000291452"}}),
        std::nullopt);
    EXPECT_EQ(VLDocumentCodes::draggedInCode(VLDocumentKind::album(), {{"upc", "036000291452"}}),
        VLDraggedInCode({"036000291452", "upc", false}));
}

// For each kind, one key its items have and one that belongs to another kind and must not be
// merged.
struct ItemKindCase
{
    const VLDocumentKind &kind;
    QString ownKey;
    QString otherKindsKey;
};

const ItemKindCase itemKinds[] = {
    {VLDocumentKind::book(), "publisher", "label"},
    {VLDocumentKind::album(), "label", "studio"},
    {VLDocumentKind::movie(), "studio", "label"},
    {VLDocumentKind::comic(), "issueNumber", "studio"},
};

TEST(DocumentNewItems, ANewItemIsOfTheKindAndJoinsNothing)
{
    for (const ItemKindCase &test : itemKinds) {
        SCOPED_TRACE(test.kind.itemType.toStdString());
        // Creating items needs an opened library, unlike the code rules, so a stored package is
        // made for each kind.
        const LibraryPackage package(test.kind);
        const auto document = package.open();
        ASSERT_TRUE(document);
        // Even an empty dictionary gives an item, with an oid of its own.
        VLItem *empty = document->itemFromAttributeDictionary({});
        VLItem *titled = document->itemFromAttributeDictionary({{"title", "Dune"}});
        ASSERT_NE(empty, nullptr);
        ASSERT_NE(titled, nullptr);
        EXPECT_EQ(empty->entityName(), test.kind.itemEntityName());
        EXPECT_EQ(titled->value("title"), QVariant("Dune"));
        EXPECT_NE(empty->value("oid"), titled->value("oid"));
        // Entering an item is a separate step, so one that is created and then dropped leaves the
        // library unedited.
        EXPECT_FALSE(document->mainList()->itemOids().contains(empty->value("oid").toString()));
        EXPECT_TRUE(document->oidsInserted().isEmpty());
        EXPECT_FALSE(document->isDocumentEdited());
    }
}

TEST(DocumentNewItems, FetchedResultsMergeByTheKindsKeysLowerOrderWinning)
{
    for (const ItemKindCase &test : itemKinds) {
        SCOPED_TRACE(test.kind.itemType.toStdString());
        const auto document = documentOf(test.kind);
        QVariantMap collected;
        QVariantMap orders;
        // Both maps carry over from call to call. Order 2 fills the title and the kind's own key
        // with "Late"; order 0 then replaces the title but has nothing for the other key; order 3
        // is higher than what is held for both and changes neither. The order number decides, not
        // the time of arrival.
        document->transferDataFromSourceDictionary(
            {{"title", "Late"}, {test.ownKey, "Late"}, {test.otherKindsKey, "x"}}, collected, orders, 2);
        document->transferDataFromSourceDictionary({{"title", "Early"}}, collected, orders, 0);
        document->transferDataFromSourceDictionary({{"title", "Later"}, {test.ownKey, "Later"}}, collected, orders, 3);
        EXPECT_EQ(collected.value("title"), QVariant("Early"));
        EXPECT_EQ(collected.value(test.ownKey), QVariant("Late"));
        EXPECT_FALSE(collected.contains(test.otherKindsKey));
    }
    QVariantMap collected;
    QVariantMap orders;
    // A document of no kind has no keys to merge by, so even a title is left out.
    VLDocument().transferDataFromSourceDictionary({{"title", "x"}}, collected, orders, 0);
    EXPECT_TRUE(collected.isEmpty());
}

} // namespace
