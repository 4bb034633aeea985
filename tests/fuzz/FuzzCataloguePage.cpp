#include "FuzzInput.h"
#include "fetch/catalogues/VLFetcherBooksBNF_FR.h"
#include "fetch/catalogues/VLFetcherBooksBritishLibrary.h"
#include "fetch/catalogues/VLFetcherBooksKoninklijkeBibliotheek_NL.h"
#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLFetcherBooksNationalDietLibrary_JP.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfAustralia.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfBrazil_BR.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfPoland.h"

#include <QUrl>
#include <cstdlib>
#include <memory>

namespace {

// A catalogue, the pages it reads in the order it fetches them, and the ISBN its look-up starts
// with (a record is only read for the book asked for).
struct Catalogue
{
    std::unique_ptr<VLCatalogueFetcher> (*make)();
    QStringList pages;
    const char *isbn;
};

template <typename Fetcher> std::unique_ptr<VLCatalogueFetcher> make()
{
    return std::make_unique<Fetcher>();
}

const QList<Catalogue> &catalogues()
{
    static const QList<Catalogue> list = {
        {make<VLFetcherBooksLOC>, {"firstPage", "marcPage"}, "0394529235"},
        {make<VLFetcherBooksNationalLibraryOfAustralia>, {"firstPage", "marcPage"}, "0394529235"},
        {make<VLFetcherBooksBritishLibrary>, {"main", "marcPage"}, "0394529235"},
        {make<VLFetcherBooksNationalLibraryOfBrazil_BR>, {"page1a", "page1b", "page2"}, "8508065566"},
        {make<VLFetcherBooksNationalLibraryOfPoland>, {"marcPage"}, "8308001238"},
        {make<VLFetcherBooksBNF_FR>, {"searchPage", "resultsPage"}, "2070612759"},
        {make<VLFetcherBooksNationalDietLibrary_JP>, {"search", "results"}, "4003101111"},
        {make<VLFetcherBooksKoninklijkeBibliotheek_NL>, {"page1", "page2"}, "9023412346"},
    };
    return list;
}

} // namespace

// The first byte picks the catalogue (bit 0 and bits 3 to 7: (catalogue & 1) | (catalogue >> 1) << 3)
// and its page (bits 1 and 2); the rest is the page as the site sent it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int index = (data[0] & 1) | ((data[0] >> 3) << 1);
    const Catalogue &catalogue = catalogues().at(index % catalogues().size());
    const std::unique_ptr<VLCatalogueFetcher> made = catalogue.make();
    VLCatalogueFetcher *fetcher = made.get();
    const VLCatalogueFetcher &read = *made;
    fetcher->setRequestedFetchKeys(fetcher->fetchableKeys());
    // A fetch of a code queues the first pages as a real one does; the page then comes from here.
    fetcher->startFetching({{QStringLiteral("originalIsbn"), QLatin1String(catalogue.isbn)}});
    fetcher->cancelFetch();
    const QString pageKey = catalogue.pages.at(((data[0] >> 1) & 3) % catalogue.pages.size());
    const QStringList queued = read.fetchKeys();
    fetcher->readPage(pageKey, VLFuzz::bytes(data + 1, size - 1));

    const QVariantMap &dict = read.dict();
    const QVariant pages = dict.value(QStringLiteral("pages"));
    if (pages.isValid() && (pages.toInt() < 1 || pages.toInt() > 99999))
        abort();
    if (dict.contains(QStringLiteral("datePublished")) != dict.contains(QStringLiteral("datePublishedBitFlag")))
        abort();
    // A page queues at most the one page after it, and only an address on the web.
    const QStringList &now = read.fetchKeys();
    if (now.size() > queued.size() + 1)
        abort();
    for (const QString &key : now) {
        if (queued.contains(key))
            continue;
        const QUrl next = read.fetchDict().value(key).toUrl();
        if (next.host().isEmpty()
            || (next.scheme() != QLatin1String("http") && next.scheme() != QLatin1String("https")))
            abort();
    }
    return 0;
}
