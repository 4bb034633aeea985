#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfGermany_DE.h"

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;
using Germany = VLFetcherBooksNationalLibraryOfGermany_DE;

const QString Germany::mainPage = QStringLiteral("main");
const QString Germany::marcPage = QStringLiteral("marc");

namespace {

const QString fieldEnd = QStringLiteral("</datafield>");
const QString subfieldEnd = QStringLiteral("</subfield>");
// Page counts of one volume stay below this; larger numbers are other numbers of the extent.
constexpr qlonglong largestPageCount = 9999;

// The marker of the first data field of the tag; it leaves the tag open for the indicators.
QString fieldMarker(const char *tag)
{
    return QStringLiteral("<datafield tag=\"%1\"").arg(QLatin1String(tag));
}

QString subfieldMarker(const char *code)
{
    return QStringLiteral("<subfield code=\"%1\">").arg(QLatin1String(code));
}

// The subfield of the tag's first data field, trimmed and flattened; nothing when it is missing
// or blank.
std::optional<QString> subfieldText(const QString &record, const char *tag, const char *code)
{
    const std::optional<QString> field = VLCatalogueFetcher::between(record, fieldMarker(tag), fieldEnd);
    if (!field || !containsNonWhitespace(*field))
        return std::nullopt;
    return VLFetcher::textBetween(*field, subfieldMarker(code), subfieldEnd);
}

} // namespace

Germany::VLFetcherBooksNationalLibraryOfGermany_DE(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &Germany::catalogue()
{
    static const Identity identity {QStringLiteral("VLFetcherBooksNationalLibraryOfGermany_DE"),
        QStringLiteral("Books_DE_NationalLibrary"), QStringLiteral("CatalogueDENationalLibrary"),
        QStringLiteral("NationalLibraryOfGermany"), QStringLiteral("DE"), QStringLiteral("National Library of Germany"),
        {VLAttributeKey::deweyClassNumber}, false};
    return identity;
}

void Germany::startFetchingWithDictionary(const QVariantMap &)
{
    const QString isbn = searchedIsbn();
    // The escapes stand for the quotes around the ISBN and the "&" before "any", as the catalogue
    // writes its own links.
    startWithPage(mainPage,
        isbn.isEmpty()
            ? QUrl()
            : siteUrl(QStringLiteral("/opac.htm?method=showFullRecord&currentResultId=num+all+%22")
                + QString::fromLatin1(QUrl::toPercentEncoding(isbn)) + QStringLiteral("%22%26any&currentPosition=0")));
}

void Germany::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == mainPage)
        readMainPage(bytes);
    else if (fetchKey == marcPage)
        readMarcPage(bytes);
}

void Germany::readMainPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return;
    const std::optional<QString> row
        = between(*page, QStringLiteral("<strong>Link zu diesem Datensatz</strong>"), QStringLiteral("</tr>"));
    if (!row)
        return;
    const qsizetype anchor = row->indexOf(QLatin1String("<a href="));
    const qsizetype open = anchor < 0 ? -1 : row->indexOf(u'"', anchor);
    const qsizetype close = open < 0 ? -1 : row->indexOf(u'"', open + 1);
    if (close < 0)
        return;
    // The permanent link may name any host; requests are made secure on their way out.
    const QUrl record(row->mid(open + 1, close - open - 1) + QStringLiteral("/about/marcxml"));
    if (isWebAddress(record))
        queuePage(marcPage, record);
}

void Germany::readMarcPage(const std::optional<QByteArray> &bytes)
{
    using namespace VLAttributeKey;
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return;
    // The catalogue marks the non-sorting part of a title with these two control characters.
    const QString record
        = replaceString(replaceString(*page, QStringLiteral("&#152;"), QString()), QStringLiteral("&#156;"), QString());

    updateStringForKey(title, record, fieldMarker("245"), fieldEnd, subfieldMarker("a"), subfieldEnd);

    updateMultipleStringForKey(authors, record, fieldMarker("700"), fieldEnd, subfieldMarker("a"), subfieldEnd, false);
    if (dict().contains(authors)) {
        QStringList names = dict().value(authors).toStringList();
        for (QString &name : names)
            name = reverseFirstLastName(name);
        dict().insert(authors, names);
    }

    updateStringForKey(placePublished, record, fieldMarker("264"), fieldEnd, subfieldMarker("a"), subfieldEnd);
    updateStringForKey(publisher, record, fieldMarker("264"), fieldEnd, subfieldMarker("b"), subfieldEnd);
    if (const std::optional<QString> year = subfieldText(record, "264", "c"))
        storeYearNumber(integerValue(*year));
    if (const std::optional<QString> extent = subfieldText(record, "300", "a")) {
        // "S." for "Seiten"; the count is the number before it ("XII, 317 S. : Ill.").
        if (extent->toUpper().contains(QLatin1String(" S")))
            storePageNumber(pageCount(*extent).value_or(0), largestPageCount);
    }
    updateStringForKey(deweyClassNumber, record, fieldMarker("082"), fieldEnd, subfieldMarker("a"), subfieldEnd);
}
