#include "FuzzInput.h"
#include "fetch/catalogues/VLFetcherBooksBNF_FR.h"
#include "fetch/catalogues/VLFetcherBooksBritishLibrary.h"
#include "fetch/catalogues/VLFetcherBooksKoninklijkeBibliotheek_NL.h"
#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLFetcherBooksNationalDietLibrary_JP.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfAustralia.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfBrazil_BR.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfDenmark_DK.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfGermany_DE.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfNorway.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfPoland.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfSweden.h"

#include <cstdlib>
#include <memory>

namespace {

// A catalogue, the pages it reads in the order it fetches them, and the ISBN its look-up starts
// with (some read a record only for the book asked for).
struct Catalogue
{
    std::unique_ptr<VLCatalogueFetcher> (*make)();
    QStringList pageKeys;
    const char *isbn;
};

template <typename Fetcher> std::unique_ptr<VLCatalogueFetcher> make()
{
    return std::make_unique<Fetcher>();
}

const QList<Catalogue> &catalogues()
{
    static const QList<Catalogue> all = {
        {make<VLFetcherBooksLOC>, {"firstPage", "marcPage"}, "0394529235"},
        {make<VLFetcherBooksNationalLibraryOfAustralia>, {"firstPage", "marcPage"}, "0394529235"},
        {make<VLFetcherBooksNationalLibraryOfDenmark_DK>, {"page1", "page2", "page3"}, "0394529235"},
        {make<VLFetcherBooksNationalLibraryOfGermany_DE>, {"main", "marc"}, "0394529235"},
        {make<VLFetcherBooksNationalLibraryOfSweden>, {"firstPage", "marcPage", "imageLarge"}, "0394529235"},
        {make<VLFetcherBooksNationalLibraryOfNorway>, {"page1", "page2", "marcPage", "image"}, "0394529235"},
        {make<VLFetcherBooksBritishLibrary>, {"main", "marcPage"}, "0394529235"},
        {make<VLFetcherBooksNationalLibraryOfBrazil_BR>, {"page1a", "page1b", "page2"}, "8508065566"},
        {make<VLFetcherBooksNationalLibraryOfPoland>, {"marcPage"}, "8308001238"},
        {make<VLFetcherBooksBNF_FR>, {"searchPage", "resultsPage"}, "2070612759"},
        {make<VLFetcherBooksNationalDietLibrary_JP>, {"search", "results"}, "4003101111"},
        {make<VLFetcherBooksKoninklijkeBibliotheek_NL>, {"page1", "page2"}, "9023412346"},
    };
    return all;
}

// A page may lead only to addresses on the web, fetched or posted.
bool isWebRequest(const QVariant &request)
{
    if (request.typeId() == QMetaType::QVariantMap)
        return VLFetcher::isWebAddress(request.toMap().value(VLFetcher::postURLKey).toUrl());
    return VLFetcher::isWebAddress(request.toUrl());
}

} // namespace

// The first two bytes name the catalogue by its country code ("DK"; any other pair picks one by
// its value), the third its page by number; the rest is the page as the site sent it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const QString country = QString::fromLatin1(reinterpret_cast<const char *>(data), 2);
    const Catalogue *chosen = &catalogues().at((data[0] + data[1]) % catalogues().size());
    std::unique_ptr<VLCatalogueFetcher> made;
    for (const Catalogue &entry : catalogues()) {
        std::unique_ptr<VLCatalogueFetcher> candidate = entry.make();
        if (candidate->locale() == country) {
            made = std::move(candidate);
            chosen = &entry;
        }
    }
    if (!made)
        made = chosen->make();
    VLCatalogueFetcher *fetcher = made.get();
    const VLCatalogueFetcher &read = *made;
    fetcher->setRequestedFetchKeys(fetcher->fetchableKeys());
    // The Danish session belongs to the program; each input starts without one.
    VLFetcherBooksNationalLibraryOfDenmark_DK::setSidString(QString());
    // A fetch of a code queues the first page as a real one does; the page then comes from here.
    fetcher->startFetching({{QStringLiteral("originalIsbn"), QLatin1String(chosen->isbn)}});
    fetcher->cancelFetch();
    const QString pageKey = chosen->pageKeys.at(data[2] % chosen->pageKeys.size());
    const qsizetype queued = read.fetchKeys().size();
    fetcher->readPage(pageKey, VLFuzz::bytes(data + 3, size - 3));

    const QVariantMap &dict = read.dict();
    const QVariant pages = dict.value(QStringLiteral("pages"));
    if (pages.isValid() && (pages.toInt() < 1 || pages.toInt() > 99999))
        abort();
    if (dict.contains(QStringLiteral("datePublished")) != dict.contains(QStringLiteral("datePublishedBitFlag")))
        abort();
    // A page queues at most the record and its cover, and only addresses on the web.
    if (read.fetchKeys().size() > queued + 2)
        abort();
    for (const QString &key : read.fetchKeys().mid(queued)) {
        if (!isWebRequest(read.fetchDict().value(key)))
            abort();
    }
    return 0;
}
