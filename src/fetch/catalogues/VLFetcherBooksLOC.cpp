#include "fetch/catalogues/VLFetcherBooksLOC.h"

#include "fetch/catalogues/VLXMLParserLOC.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "model/VLAttributeKeys.h"

const QString VLFetcherBooksLOC::firstPage = QStringLiteral("firstPage");
const QString VLFetcherBooksLOC::marcPage = QStringLiteral("marcPage");

VLFetcherBooksLOC::VLFetcherBooksLOC(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &VLFetcherBooksLOC::catalogue()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksLOC"), QStringLiteral("Books_US_LibraryOfCongress"),
        QStringLiteral("CatalogueUSLibraryOfCongress"), QStringLiteral("LibraryOfCongress"), QStringLiteral("US"),
        QStringLiteral("Library of Congress"),
        {isbn, lccn, deweyClassNumber, locClassification, locSubjects, editionNumber, series, volumeNumber, language,
            originalLanguage},
        true};
    return identity;
}

QString VLFetcherBooksLOC::searchArgument(const QVariantMap &input)
{
    const QString lccn = input.value(VLAttributeKey::originalLccn).toString();
    if (VLCodeFormatter::isValidLCCN(lccn))
        return VLCodeFormatter::lccnFromFormattedLCCN(lccn);
    // The ISBN as written, thirteen digits staying thirteen: the catalogue knows both forms.
    const QString isbn = VLCategory::noSpaces(input.value(VLAttributeKey::originalIsbn).toString());
    return isbn.isEmpty() ? QString() : VLCodeFormatter::isbnFromFormattedISBN(isbn);
}

void VLFetcherBooksLOC::startFetchingWithDictionary(const QVariantMap &input)
{
    const QString argument = searchArgument(input);
    // Encoded, so that no text of the input can add to the query; the "+" of an LCCN with blanks
    // stands for them.
    const QUrl url = argument.isEmpty()
        ? QUrl()
        : siteUrl(QStringLiteral("/vwebv/search?searchCode=STNO&searchArg=")
            + QString::fromLatin1(QUrl::toPercentEncoding(argument, "+")) + QStringLiteral("&searchType=1&recCount=1"));
    startWithPage(firstPage, url);
}

void VLFetcherBooksLOC::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == firstPage)
        readSearchPage(bytes);
    else if (fetchKey == marcPage && bytes)
        VLXMLParserLOC::read(*bytes, dict(), requestedFetchKeys());
}

void VLFetcherBooksLOC::readSearchPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return;
    const std::optional<QString> link
        = between(*page, QStringLiteral("MARCXML version of this record"), QStringLiteral("MARCXML Record"));
    if (!link)
        return;
    const std::optional<QString> href = between(*link, QStringLiteral("href=\""), QStringLiteral("\""));
    if (!href)
        return;
    // The link is an attribute of the page: its references are resolved, and a link relative to
    // the search page leads to the same site.
    const QUrl target = fetchDict().value(firstPage).toUrl().resolved(QUrl(VLCategory::decodeHTML(*href)));
    if (target.isValid() && !target.isEmpty() && !target.isRelative())
        queuePage(marcPage, target);
}
