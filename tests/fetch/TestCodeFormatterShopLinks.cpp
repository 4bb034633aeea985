/*
 * Checks how an ISBN is read from links to a book shop's product, pop-up and cover pages, with a
 * local server in place of the shop. The forms that answer later load the page, check the code on
 * it and deliver the answer through the event loop; the forms that answer at once give only what
 * an earlier read left in memory. That memory and the page timeout are shared by the whole
 * process, so tests take fresh product numbers and the fixture puts the timeout back. Stalling the
 * server makes the moments before an answer observable.
 */
#include <QObject>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "LoopbackHttpServer.h"
#include "PeakMemory.h"
#include "SiteHostsOverride.h"
#include "TestSupport.h"
#include "fetch/VLFetcherFamilies.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLReplySizeGuard.h"

namespace {

const QString pageIsbn = QStringLiteral("8535902775");
// In milliseconds. It only bounds a failing run, as waits end as soon as their condition holds.
const int waitLimit = 20000;

// The two forms that read a shop link's page and answer later.
using AsyncRead = void (*)(const QString &, QObject *, std::function<void(const QString &)>);
// The function is overloaded; the declared pointer type picks the form with a context and a
// callback over the one that returns its answer.
const AsyncRead readSubmarinoLink = VLCodeFormatter::isbnFromSubmarinoURL;
const AsyncRead readAnyText = VLCodeFormatter::isbnFromStringLater;

// Links and pages of the Brazilian book shop, served from 127.0.0.1. Every test reads products
// of numbers no other test uses, since pages once read are remembered for the whole run.
class CodeFormatterShopLinks : public ::testing::Test
{
protected:
    // The fetch layer lends the code rules its page requests.
    CodeFormatterShopLinks() { VLFetcherFamilies::registerAll(); }
    ~CodeFormatterShopLinks() override
    {
        // Runs before the members are destroyed, while the server can still release a page held
        // back.
        server.setStalled(false);
        // The timeout outlives the fixture, so a test that shortened or lengthened it would
        // otherwise change the ones after it.
        VLCodeFormatter::setShopPageTimeout(m_timeout);
    }

    static QString newProductNumber()
    {
        // Static, so numbers go on from test to test: 1001, 1002 and so on. A repeated number
        // could be answered from memory and load nothing.
        static int number = 1000;
        return QString::number(++number);
    }

    static QString pageTarget(const QString &type, const QString &number)
    {
        return QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=%1&ProdId=%2").arg(type, number);
    }

    QString productLink(const QString &type, const QString &number) const
    {
        // The tail is not part of the expected request: a link for 1001 ends in
        // "ProdId=1001&ref=home", but the page asked for ends in "ProdId=1001". The "&" has to be
        // there, since a product number is accepted only with one behind it.
        return server.baseUrl().toString() + pageTarget(type, number) + QStringLiteral("&ref=home");
    }

    // A cover address holds no product type; such links are looked up as type 1.
    QString coverLink(const QString &number) const
    {
        return server.baseUrl().toString() + QStringLiteral("/images/books/cover/img1/%1.jpg").arg(number);
    }

    // The address inside has no host, so the request reaches this server only through the host
    // override below.
    static QString popUpLink(const QString &type, const QString &number)
    {
        return QStringLiteral(
            "javascript:openPopUp('/AllProdsBigImage.asp?Query=ProductPage&ProdTypeId=%1&ProdId=%2&w=500')")
            .arg(type, number);
    }

    // Asks without waiting and waits here for the answer; empty optional when none came.
    static std::optional<QString> answerLater(const QString &link, QObject *context, AsyncRead read = readSubmarinoLink)
    {
        // Two levels of nothing: an empty optional means the callback never ran, a null string
        // inside it means the look-up ended without an ISBN.
        std::optional<QString> answer;
        read(link, context, [&](const QString &isbn) { answer = isbn; });
        // Checked before any event is processed, so a callback run from within the call itself is
        // noticed.
        EXPECT_FALSE(answer.has_value()) << "answered before returning";
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, waitLimit)) << "no answer came";
        return answer;
    }

    // Asks for a product's ISBN from the server holding its page back, and waits until the
    // request has arrived; the answer lands in `answer` whenever it comes.
    bool askWhileStalled(AsyncRead read, std::optional<QString> &answer)
    {
        // A fresh number is needed here above all: a remembered page would send no request, and
        // the wait below would fail.
        const QString number = newProductNumber();
        const QString target = pageTarget(QStringLiteral("1"), number);
        server.setPage(target, productPage);
        server.setStalled(true);
        // The callback holds a reference, so the caller's variable must live as long as events may
        // still deliver the answer.
        read(productLink(QStringLiteral("1"), number), &context, [&answer](const QString &isbn) { answer = isbn; });
        return QTest::qWaitFor([&] { return server.requestCount(target) == 1; }, waitLimit);
    }

    VLTest::LoopbackHttpServer server;
    // Declared after the server because it needs its address; members are destroyed in reverse, so
    // the override ends before the server does.
    VLTest::SiteHostsOverride hosts {
        {QStringLiteral("Submarino"), QStringLiteral("SubmarinoImages")}, server.baseUrl()};
    // Destroyed before the override and the server, which drops answers still pending when a test
    // ends.
    QObject context;
    const QByteArray productPage = VLTest::fixtureData(QStringLiteral("foundation/submarino-product.html"));

private:
    // Read while the fixture is built, before a test body can change the value.
    int m_timeout = VLCodeFormatter::shopPageTimeout();
};

TEST_F(CodeFormatterShopLinks, ReadsTheIsbnFromThePageOfEveryKindOfLink)
{
    ASSERT_TRUE(server.isListening());
    // The type is the one the request must carry. For the cover it comes from the rule for covers,
    // as the link itself names none.
    const struct
    {
        const char *kind;
        const char *type;
        std::function<QString(const QString &)> link;
    } cases[] = {
        {"product", "1", [this](const QString &number) { return productLink(QStringLiteral("1"), number); }},
        {"product of another type", "2",
            [this](const QString &number) { return productLink(QStringLiteral("2"), number); }},
        {"large-image pop-up", "3", [](const QString &number) { return popUpLink(QStringLiteral("3"), number); }},
        {"cover image", "1", [this](const QString &number) { return coverLink(number); }},
    };
    for (const auto &c : cases) {
        for (const AsyncRead read : {readSubmarinoLink, readAnyText}) {
            // A new number for each reader as well: the second one would otherwise be served from
            // memory and its request count would be 0.
            const QString number = newProductNumber();
            const QString target = pageTarget(QString::fromUtf8(c.type), number);
            server.setPage(target, productPage);
            EXPECT_EQ(answerLater(c.link(number), &context, read), pageIsbn) << c.kind;
            EXPECT_EQ(server.requestCount(target), 1) << c.kind;
        }
    }
}

// Type and number must be plain ASCII digits, with the number closed by "&", or by "&w" in a
// pop-up. The list covers letters, path parts, encoded slashes, an empty number, Arabic-Indic
// digits, a missing type and a foreign host, so nothing but digits can get from a link into a
// request.
TEST_F(CodeFormatterShopLinks, LinksThatNameNoPlainProductNumberLoadNothing)
{
    const QString shop = server.baseUrl().toString();
    const QString links[] = {
        shop + QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1x&ProdId=5&"),
        shop + QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=5/../admin&"),
        shop + QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=5%2F6&"),
        shop + QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=5?x=1&"),
        shop + QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=&"),
        shop + QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=5"), // no "&" after it
        shop + QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdId=5&"),
        shop + QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=\u0661\u0662&"),
        QStringLiteral("http://shop.example/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=5&"),
        popUpLink(QStringLiteral("1"), QStringLiteral("5@evil.example")),
        shop + QStringLiteral("/images/books/cover/img1/abc.jpg"),
        shop + QStringLiteral("/images/books/cover/img1/12x.jpg"),
        shop + QStringLiteral("/images/books/cover/img.jpg"),
    };
    for (const QString &link : links) {
        EXPECT_TRUE(VLCodeFormatter::isbnFromSubmarinoURL(link).isNull()) << link.toStdString();
        EXPECT_TRUE(VLCodeFormatter::isbnFromString(link).isNull()) << link.toStdString();
        for (const AsyncRead read : {readSubmarinoLink, readAnyText}) {
            // A refused link still gets its callback, with a null string, so a caller that waits
            // is not left waiting.
            const std::optional<QString> answer = answerLater(link, &context, read);
            EXPECT_TRUE(answer && answer->isNull()) << link.toStdString();
        }
    }
    // Checked once for all links and all four readers: not one request may have arrived.
    EXPECT_TRUE(server.requests().isEmpty());
}

// A valid code keeps the page's own spelling, hyphens included, apart from blanks around it. An
// ISBN-13 is turned into an ISBN-10, but only if its check digit holds: 978-85-359-0277-8 gives
// 8535902775, the same number ending in 9 gives nothing. The status counts too, so a good page
// sent with 404 or 500 is not read.
TEST_F(CodeFormatterShopLinks, TakesOnlyAValidIsbnFromThePage)
{
    const struct
    {
        const char *page;
        QByteArray body;
        int status;
        const char *expected; // nullptr: nothing
    } cases[] = {
        {"UTF-8 page", productPage, 200, "8535902775"},
        {"Latin-1 page", VLTest::fixtureData(QStringLiteral("foundation/submarino-product-latin1.html")), 200,
            "85-359-0277-5"},
        {"blanks around", "<li><strong>ISBN: </strong> 8535902775 \n</li>", 200, "8535902775"},
        {"ISBN-13", "<li><strong>ISBN: </strong>978-85-359-0277-8</li>", 200, "8535902775"},
        {"ISBN-13 with a wrong check digit", "<li><strong>ISBN: </strong>9788535902779</li>", 200, nullptr},
        {"wrong check digit", "<li><strong>ISBN: </strong>8535902776</li>", 200, nullptr},
        {"markup in place of a code", "<li><strong>ISBN: </strong><script>alert(1)</script></li>", 200, nullptr},
        {"no end marker", "<li><strong>ISBN: </strong>8535902775", 200, nullptr},
        {"no ISBN", "<html><body>Produto</body></html>", 200, nullptr},
        {"empty page", "", 200, nullptr},
        {"not found", productPage, 404, nullptr},
        {"server error", productPage, 500, nullptr},
    };
    for (const auto &c : cases) {
        const QString number = newProductNumber();
        server.setPage(pageTarget(QStringLiteral("1"), number), c.body, "text/html", c.status);
        // A missing answer becomes a null string here, but answerLater has already failed the test
        // for it.
        const QString isbn = answerLater(productLink(QStringLiteral("1"), number), &context).value_or(QString());
        if (c.expected)
            EXPECT_EQ(isbn, QString::fromUtf8(c.expected)) << c.page;
        else
            EXPECT_TRUE(isbn.isNull()) << c.page << " gave " << isbn.toStdString();
    }
}

TEST_F(CodeFormatterShopLinks, FollowsARedirectOfTheShop)
{
    const QString number = newProductNumber();
    // Target and destination are on the same server, so the redirect does not leave the shop's
    // host.
    server.setRedirect(pageTarget(QStringLiteral("1"), number), QStringLiteral("/moved/%1").arg(number));
    server.setPage(QStringLiteral("/moved/%1").arg(number), productPage);
    EXPECT_EQ(answerLater(productLink(QStringLiteral("1"), number), &context), pageIsbn);
}

TEST_F(CodeFormatterShopLinks, RemembersAPageOnceRead)
{
    const QString number = newProductNumber();
    const QString target = pageTarget(QStringLiteral("1"), number);
    const QString link = productLink(QStringLiteral("1"), number);
    server.setPage(target, productPage);
    EXPECT_EQ(answerLater(link, &context), pageIsbn);

    // A different but valid ISBN, so a page loaded again would show in the answer.
    server.setPage(target, "<li><strong>ISBN: </strong>0306406152</li>");
    EXPECT_EQ(VLCodeFormatter::isbnFromSubmarinoURL(link), pageIsbn);
    // The cover link finds what the product link stored, because both lead to the same type and
    // number.
    EXPECT_EQ(VLCodeFormatter::isbnFromString(coverLink(number)), pageIsbn);
    EXPECT_EQ(answerLater(link, &context), pageIsbn);
    EXPECT_EQ(server.requestCount(target), 1);
}

// Only a page that gave an ISBN is kept. A passing failure such as a 503 must not stick to the
// product for the rest of the run, so the second look-up loads the page again and the count
// reaches 2.
TEST_F(CodeFormatterShopLinks, ForgetsPagesThatGaveNoIsbn)
{
    const QString number = newProductNumber();
    const QString target = pageTarget(QStringLiteral("1"), number);
    const QString link = productLink(QStringLiteral("1"), number);
    server.setPage(target, "<html>Temporariamente fora do ar</html>", "text/html", 503);
    const std::optional<QString> unavailable = answerLater(link, &context);
    ASSERT_TRUE(unavailable.has_value());
    EXPECT_TRUE(unavailable->isNull());
    server.setPage(target, productPage);
    EXPECT_EQ(answerLater(link, &context), pageIsbn);
    EXPECT_EQ(server.requestCount(target), 2);
}

TEST_F(CodeFormatterShopLinks, GivesUpOnAPageThatDoesNotAnswerInTime)
{
    const QString number = newProductNumber();
    const QString link = productLink(QStringLiteral("1"), number);
    server.setPage(pageTarget(QStringLiteral("1"), number), productPage);
    server.setStalled(true);
    VLCodeFormatter::setShopPageTimeout(20);
    // This form does not wait for the page, so it returns null whatever the timeout; the next call
    // is the one that runs into the 20 milliseconds.
    EXPECT_TRUE(VLCodeFormatter::isbnFromSubmarinoURL(link).isNull());
    const std::optional<QString> later = answerLater(link, &context);
    ASSERT_TRUE(later.has_value());
    EXPECT_TRUE(later->isNull());
}

// A shop page past the page size limit is given up near the limit, with little of it held: one
// that declares its length before its body is read, an endless one once the limit is read, a
// compressed endless one where the network layer refuses to unpack it further. The lookup that
// waits loads its page the same way.
TEST_F(CodeFormatterShopLinks, GivesUpOnAPagePastTheSizeLimit)
{
    using Transfer = VLTest::LoopbackHttpServer::Transfer;
    // Longer than the test waits for an answer, so that only the limit can end the page.
    VLCodeFormatter::setShopPageTimeout(3 * waitLimit);
    // The bounds follow from the limit. A declared length of 64 times the limit must be refused
    // with less than one limit written, while an endless page may go to one and a half, as data
    // already under way still counts.
    const qint64 limit = VLReplySizeGuard::pageSizeLimit;
    const struct
    {
        const char *name;
        std::optional<Transfer> endless;
        // Filler counts before compression: only what is sent as it is says how far it was read.
        std::optional<qint64> mostWritten;
    } cases[] = {
        {"a declared length past the limit", std::nullopt, limit},
        {"an endless answer", Transfer::Plain, limit + limit / 2},
        {"a compressed endless answer", Transfer::Compressed, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = newProductNumber();
        const QString target = pageTarget(QStringLiteral("1"), number);
        if (c.endless)
            server.setEndlessPage(target, *c.endless);
        else
            server.setStreamedPage(target, 64 * limit);
        // The counter runs on over the cases, so each takes its own starting value.
        const qint64 writtenBefore = server.fillerBytesWritten();
        // Created just before the look-up, so that the rise covers this page and not the setup.
        const VLTest::PeakMemory memory;
        const std::optional<QString> answer = answerLater(productLink(QStringLiteral("1"), number), &context);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(answer->isNull());
        if (c.mostWritten) {
            EXPECT_LT(server.fillerBytesWritten() - writtenBefore, *c.mostWritten);
        }
        // Where the peak cannot be measured, the case rests on the other checks.
        if (memory.isAvailable()) {
            EXPECT_LT(memory.riseInBytes(), 100 * 1024 * 1024);
        }
    }
}

TEST_F(CodeFormatterShopLinks, AnswersLaterWithoutHoldingTheCaller)
{
    std::optional<QString> answer;
    // Returns once the request has arrived, which proves that the caller got control back while
    // the page was still held.
    ASSERT_TRUE(askWhileStalled(readSubmarinoLink, answer));
    EXPECT_FALSE(answer.has_value());

    server.setStalled(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, waitLimit));
    EXPECT_EQ(*answer, pageIsbn);
}

// The forms that answer at once never wait for the page: they give what an earlier read found.
TEST_F(CodeFormatterShopLinks, TheFormsThatAnswerAtOnceNeverLoadThePage)
{
    const QString number = newProductNumber();
    const QString target = pageTarget(QStringLiteral("1"), number);
    server.setPage(target, productPage);
    EXPECT_TRUE(VLCodeFormatter::isbnFromSubmarinoURL(productLink(QStringLiteral("1"), number)).isNull());
    EXPECT_TRUE(VLCodeFormatter::isbnFromString(coverLink(number)).isNull());
    // Gives a request queued behind the caller's back the chance to go out before the count is
    // taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(target), 0);
}

// A shop page that never ends holds nothing: the event loop goes on while the lookup waits.
TEST_F(CodeFormatterShopLinks, TheEventLoopRunsWhileAPageNeverEnds)
{
    // Far longer than the test waits, so that the missing answer below cannot be the timeout's
    // doing.
    VLCodeFormatter::setShopPageTimeout(3 * waitLimit);
    std::optional<QString> answer;
    ASSERT_TRUE(askWhileStalled(readAnyText, answer));
    bool timerFired = false;
    // Declared after the flag and so destroyed before it, which ends the timer while the flag
    // still exists.
    QObject scope;
    QTimer::singleShot(0, &scope, [&] { timerFired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired; }, waitLimit));
    EXPECT_FALSE(answer.has_value());
}

// A link that is refused without loading is still answered through the event loop, just like one
// that loads, so callers meet a single order of events.
TEST_F(CodeFormatterShopLinks, AnswersNothingLaterForALinkWithoutProduct)
{
    const std::optional<QString> answer = answerLater(QStringLiteral("http://shop.example/"), &context);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->isNull());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CodeFormatterShopLinks, NoAnswerComesOnceTheAskerIsGone)
{
    const QString number = newProductNumber();
    const QString target = pageTarget(QStringLiteral("1"), number);
    server.setPage(target, productPage);
    server.setStalled(true);

    bool answered = false;
    // Owned by a pointer so that the test can end the asker's life while its request is still
    // open.
    auto asker = std::make_unique<QObject>();
    VLCodeFormatter::isbnFromSubmarinoURL(
        productLink(QStringLiteral("1"), number), asker.get(), [&](const QString &) { answered = true; });
    // The request must be on its way before the asker goes; otherwise there would be no pending
    // answer to suppress.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount(target) == 1; }, waitLimit));
    asker.reset();
    // Only now may the page arrive. Released earlier, it could have been answered while the asker
    // still lived.
    server.setStalled(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

} // namespace
