/*
 * Picks one shop page from a table, builds a new fetcher for it, and hands the remaining input to
 * that fetcher as the downloaded page. The order matters: keys are requested, a fetch is started
 * and cancelled, and only then is the page read. What the reading left in the fetcher is then
 * checked: the record's values for range and consistency, and the queue of further pages for
 * usable addresses. A breach calls abort().
 */
#include "FuzzInput.h"
#include "fetch/shops/VLFetcherAlbumsBOL_IT.h"
#include "fetch/shops/VLFetcherAlbumsBOL_NL.h"
#include "fetch/shops/VLFetcherAlbumsInternetBookshop_IT.h"
#include "fetch/shops/VLFetcherBooksAngusRobertson.h"
#include "fetch/shops/VLFetcherBooksBOL_IT.h"
#include "fetch/shops/VLFetcherBooksBOL_NL.h"
#include "fetch/shops/VLFetcherBooksBokkilden_NO.h"
#include "fetch/shops/VLFetcherBooksChapters_CA.h"
#include "fetch/shops/VLFetcherBooksDymocks.h"
#include "fetch/shops/VLFetcherBooksInBook_PL.h"
#include "fetch/shops/VLFetcherBooksInternetBookshop_IT.h"
#include "fetch/shops/VLFetcherBooksSubmarino_BR.h"
#include "fetch/shops/VLFetcherMoviesBOL_IT.h"
#include "fetch/shops/VLFetcherMoviesBOL_NL.h"
#include "fetch/shops/VLFetcherMoviesInternetBookshop_IT.h"

#include <QDateTime>
#include <QUrl>
#include <cstdlib>
#include <memory>

namespace {

// Every page a shop reads, each with the shop that reads it.
struct ShopPage
{
    // A factory instead of a ready object, so each input gets a new fetcher and nothing read from
    // one page carries over to the next.
    std::unique_ptr<VLShopFetcher> (*make)();
    const char *fetchKey;
};

// Gives each fetcher class a function of the same signature, which lets the table hold them all as
// plain pointers.
template <typename Fetcher> std::unique_ptr<VLShopFetcher> make()
{
    return std::make_unique<Fetcher>();
}

// The input's first byte is taken modulo the row count: with these 22 rows, byte 25 gives 3, the
// "results" page. Adding, removing or moving rows therefore changes which page a saved input
// reaches.
const ShopPage shopPages[] = {
    {make<VLFetcherBooksChapters_CA>, "main"},
    {make<VLFetcherBooksDymocks>, "main"},
    {make<VLFetcherBooksBokkilden_NO>, "search"},
    {make<VLFetcherBooksBokkilden_NO>, "results"},
    {make<VLFetcherBooksInBook_PL>, "page1"},
    {make<VLFetcherBooksInBook_PL>, "page1b"},
    {make<VLFetcherBooksInBook_PL>, "page2"},
    {make<VLFetcherBooksSubmarino_BR>, "page1"},
    {make<VLFetcherBooksSubmarino_BR>, "page2"},
    {make<VLFetcherBooksSubmarino_BR>, "finalPage"},
    {make<VLFetcherBooksAngusRobertson>, "main"},
    {make<VLFetcherBooksAngusRobertson>, "imageLarge"},
    {make<VLFetcherBooksBOL_NL>, "searchPageFinal"},
    {make<VLFetcherMoviesBOL_NL>, "searchPageFinal"},
    {make<VLFetcherAlbumsBOL_NL>, "searchPageFinal"},
    {make<VLFetcherBooksBOL_IT>, "main"},
    {make<VLFetcherMoviesBOL_IT>, "main"},
    {make<VLFetcherAlbumsBOL_IT>, "main"},
    {make<VLFetcherBooksInternetBookshop_IT>, "main"},
    {make<VLFetcherMoviesInternetBookshop_IT>, "main"},
    {make<VLFetcherAlbumsInternetBookshop_IT>, "main"},
    {make<VLFetcherMoviesInternetBookshop_IT>, "imageLarge"},
};

// Validity alone is not enough, because QUrl also accepts relative addresses: "/cover.jpg" is
// valid but has neither host nor scheme. A missing value converts to an empty QUrl and is refused
// as well.
bool isWebAddress(const QVariant &address)
{
    const QUrl url = address.toUrl();
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// The first byte picks the shop and its page; the rest is the page as the site sent it, read
// with every key requested.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const ShopPage &shopPage = shopPages[data[0] % std::size(shopPages)];
    const std::unique_ptr<VLShopFetcher> fetcher = shopPage.make();
    fetcher->setRequestedFetchKeys(fetcher->fetchableKeys());
    // A fetch of a code queues the first pages as a real one does; the page then comes from here.
    fetcher->startFetching({{QStringLiteral("originalIsbn"), QStringLiteral("0394529235")},
        {QStringLiteral("originalUpc"), QStringLiteral("8012345678901")}});
    // Has to come before readPage, so that the fetch just started does not go on beside the page
    // supplied here.
    fetcher->cancelFetch();
    fetcher->readPage(QLatin1String(shopPage.fetchKey), VLFuzz::bytes(data + 1, size - 1));

    const VLShopFetcher &read = *fetcher;
    const QVariantMap &dict = read.dict();
    const QVariant price = dict.value(QStringLiteral("price"));
    // Written as a negated range so that NaN, which fails both comparisons, aborts too; testing
    // for < 0 or >= 10000 would let it through.
    if (price.isValid() && !(price.toDouble() >= 0 && price.toDouble() < 10000))
        abort();
    const QVariant pages = dict.value(QStringLiteral("pages"));
    // Text that is not a number converts to 0 and so fails the lower bound.
    if (pages.isValid() && (pages.toLongLong() < 1 || pages.toLongLong() > 99999))
        abort();
    const bool hasDate = dict.contains(QStringLiteral("datePublished"));
    const QVariant flag = dict.value(QStringLiteral("datePublishedBitFlag"));
    // The flag's range is tested only when there is one; a record with neither date nor flag
    // passes.
    if (hasDate != flag.isValid() || (flag.isValid() && (flag.toInt() < 0 || flag.toInt() > 2)))
        abort();
    if (hasDate && !dict.value(QStringLiteral("datePublished")).toDateTime().isValid())
        abort();
    // Every page the fetch would go on to is a web address.
    for (const QString &key : read.fetchKeys()) {
        // A key queued without an address fails here too, since the lookup then gives an invalid
        // value.
        if (!isWebAddress(read.fetchDict().value(key)))
            abort();
    }
    const QVariant cover = dict.value(QStringLiteral("imageUrlLarge"));
    if (cover.isValid() && !isWebAddress(QUrl(cover.toString())))
        abort();
    // A picture's bytes are kept only when they make a picture.
    const QVariant picture = dict.value(QStringLiteral("imageLarge"));
    if (picture.isValid() && !VLFetcher::isValidImage(picture.toByteArray()))
        abort();
    return 0;
}
