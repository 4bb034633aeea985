#include "FuzzInput.h"
#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfAustralia.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfDenmark_DK.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfGermany_DE.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfNorway.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfSweden.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The catalogues and the page keys they read, in the order of their pages.
struct Catalogue
{
    std::function<std::unique_ptr<VLCatalogueFetcher>()> make;
    QStringList pageKeys;
};

template <typename Fetcher> Catalogue catalogue(const QStringList &pageKeys)
{
    return {[] { return std::make_unique<Fetcher>(); }, pageKeys};
}

const QList<Catalogue> &catalogues()
{
    static const QList<Catalogue> all = {
        catalogue<VLFetcherBooksLOC>({QStringLiteral("firstPage"), QStringLiteral("marcPage")}),
        catalogue<VLFetcherBooksNationalLibraryOfAustralia>({QStringLiteral("firstPage"), QStringLiteral("marcPage")}),
        catalogue<VLFetcherBooksNationalLibraryOfDenmark_DK>(
            {QStringLiteral("page1"), QStringLiteral("page2"), QStringLiteral("page3")}),
        catalogue<VLFetcherBooksNationalLibraryOfGermany_DE>({QStringLiteral("main"), QStringLiteral("marc")}),
        catalogue<VLFetcherBooksNationalLibraryOfSweden>(
            {QStringLiteral("firstPage"), QStringLiteral("marcPage"), QStringLiteral("imageLarge")}),
        catalogue<VLFetcherBooksNationalLibraryOfNorway>(
            {QStringLiteral("page1"), QStringLiteral("page2"), QStringLiteral("marcPage"), QStringLiteral("image")}),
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
    std::unique_ptr<VLCatalogueFetcher> made;
    QStringList pageKeys;
    for (const Catalogue &entry : catalogues()) {
        std::unique_ptr<VLCatalogueFetcher> candidate = entry.make();
        if (candidate->locale() == country) {
            made = std::move(candidate);
            pageKeys = entry.pageKeys;
        }
    }
    if (!made) {
        const Catalogue &entry = catalogues().at((data[0] + data[1]) % catalogues().size());
        made = entry.make();
        pageKeys = entry.pageKeys;
    }
    VLCatalogueFetcher *fetcher = made.get();
    const VLCatalogueFetcher &read = *made;
    fetcher->setRequestedFetchKeys(fetcher->fetchableKeys());
    // The Danish session belongs to the program; each input starts without one.
    VLFetcherBooksNationalLibraryOfDenmark_DK::setSidString(QString());
    // A fetch of a code queues the first page as a real one does; the page then comes from here.
    fetcher->startFetching({{QStringLiteral("originalIsbn"), QStringLiteral("0394529235")}});
    fetcher->cancelFetch();
    const QString pageKey = pageKeys.at(data[2] % pageKeys.size());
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
