/*
 * Looks a book up by ISBN in a chain of up to three pages: a front page that yields a session, a
 * search in that session, and the MARC display of the hit, whose fields are stored as attributes.
 * Each page handler queues the page after it, so a handler that can't find its mark queues nothing
 * and the chain ends there. The session text lives in one static shared by all instances, while
 * two member flags describe the current lookup only. A search without a hit in a session stored
 * earlier clears that session, and processData then restarts the chain at the front page. A search
 * in a session just fetched is final, which keeps the restart from looping.
 */
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfDenmark_DK.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <utility>

#include "fetch/catalogues/VLDanishMarcDisplay.h"
#include "fetch/catalogues/VLPublicationStatement.h"
#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;
using Field = VLMarcFieldTable::Field;
using Denmark = VLFetcherBooksNationalLibraryOfDenmark_DK;

const QString Denmark::page1 = QStringLiteral("page1");
const QString Denmark::page2 = QStringLiteral("page2");
const QString Denmark::page3 = QStringLiteral("page3");
const QString Denmark::searchSite = QStringLiteral("NationalLibraryOfDenmarkSearch");

namespace {

// The session of the whole program: the catalogue hands out one, and every lookup uses it.
QString &storedSid()
{
    // A static inside the function is built on the first call, so it doesn't depend on the order
    // in which other files set up their statics.
    static QString sid;
    return sid;
}

// The stored session has no lock, so staying on one thread is what keeps its reads and writes from
// racing. Q_ASSERT is compiled out of builds without assertions, so callers must keep to the rule
// themselves. Without an application object the check passes, as there is no main thread to
// compare with.
void assertMainThread()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

// The presence of this text is the whole test for a hit: readSearchPage treats a page without it
// as an empty result.
const QString hitMarker = QStringLiteral("func=full-set-set");
// How far before the hit marker its record link may begin.
constexpr qsizetype linkWindow = 100;

// The catalogue writes "<" and ">" of its titles and series as references, which are dropped.
QString withoutAngleReferences(QString text)
{
    // Only the references go, and the words between them stay: "&lt;&lt;Den&gt;&gt; lille by"
    // becomes "Den lille by".
    return text.remove(QLatin1String("&lt;")).remove(QLatin1String("&gt;"));
}

} // namespace

Denmark::VLFetcherBooksNationalLibraryOfDenmark_DK(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &Denmark::catalogue()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksNationalLibraryOfDenmark_DK"),
        QStringLiteral("Books_DK_NationalLibrary"), QStringLiteral("CatalogueDKNationalLibrary"),
        QStringLiteral("NationalLibraryOfDenmark"), QStringLiteral("DK"), QStringLiteral("National Library of Denmark"),
        {deweyClassNumber, editionNumber, series, volumeNumber, language, originalLanguage}, false};
    return identity;
}

QString Denmark::sidString()
{
    assertMainThread();
    return storedSid();
}

void Denmark::setSidString(const QString &sid)
{
    assertMainThread();
    storedSid() = sid;
}

std::optional<VLMarcFieldTable> Denmark::marcDictionaryFromRawData(const QString &text)
{
    return VLDanishMarcDisplay::read(text);
}

QUrl Denmark::searchUrl(const QString &sid) const
{
    // The session is one segment of the path and the ISBN one value of the query, whatever they hold.
    return VLSiteHosts::url(searchSite,
        QStringLiteral("/F/") + QString::fromLatin1(QUrl::toPercentEncoding(sid))
            + QStringLiteral("?func=find-b&request=") + QString::fromLatin1(QUrl::toPercentEncoding(searchedIsbn()))
            + QStringLiteral("&find_code=NR&adjacent=N&x=50&y=13"));
}

// The link is judged by its host. Two sites are accepted because the search runs on another host
// than the front page.
bool Denmark::isCatalogueLink(const QUrl &url)
{
    return isWebAddress(url)
        && (VLSiteHosts::isHostOfSite(url.host(), catalogue().site)
            || VLSiteHosts::isHostOfSite(url.host(), searchSite));
}

// Chooses the first page of the chain. Both flags are reset first, so that nothing from an earlier
// lookup of the same fetcher decides how this one ends. Without an ISBN, page1 is started with an
// empty address and the stored session is left as it is.
void Denmark::startFetchingWithDictionary(const QVariantMap &)
{
    m_renewsSession = false;
    m_searchesInStoredSession = false;
    if (searchedIsbn().isEmpty()) {
        startWithPage(page1, QUrl());
        return;
    }
    const QString sid = sidString();
    if (containsNonWhitespace(sid)) {
        // Lets readSearchPage tell a session that may have ended from one that was just fetched;
        // only the former is worth a second try.
        m_searchesInStoredSession = true;
        startWithPage(page2, searchUrl(sid));
    } else {
        startWithPage(page1, siteUrl(QStringLiteral("/F")));
    }
}

// The page is read before the flag is tested, because readSearchPage sets the flag while reading.
// std::exchange clears it in the same step, so one request leads to one restart. Traced with a
// stored session: page2 finds nothing, the session is cleared, page1 fetches a new one and page2
// runs again; if that finds nothing too, m_searchesInStoredSession is false by then and the lookup
// just advances.
void Denmark::processData()
{
    readPage(currentFetchKey(), data());
    if (!std::exchange(m_renewsSession, false)) {
        advanceToNextFetchKey();
        return;
    }
    // Nothing else is queued after a search page that found nothing: the lookup starts over.
    fetchKeys().clear();
    startWithPage(page1, siteUrl(QStringLiteral("/F")));
}

void Denmark::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == page1)
        readSessionPage(bytes);
    else if (fetchKey == page2)
        readSearchPage(bytes);
    else if (fetchKey == page3)
        readRecordPage(bytes);
}

// Takes the session out of the front page's forwarding address: what stands between the "/F/"
// after the search host and the next "?", so "/F/AB12?func=x" yields "AB12". The stored session is
// replaced only once a new one has been found.
void Denmark::readSessionPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    // With an empty base address the marker would shrink to "URL=/F/" and no longer tie the match
    // to the search host.
    const QUrl searchBase = VLSiteHosts::baseUrl(searchSite);
    if (!page || searchBase.isEmpty())
        return;
    // The front page sends the browser on to the search host, the session in the address.
    const std::optional<QString> sid
        = between(*page, QStringLiteral("URL=") + searchBase.toString() + QStringLiteral("/F/"), QStringLiteral("?"));
    if (!sid)
        return;
    setSidString(*sid);
    m_searchesInStoredSession = false;
    queuePage(page2, searchUrl(*sid));
}

void Denmark::readSearchPage(const std::optional<QByteArray> &bytes)
{
    m_renewsSession = false;
    // A page that can't be read says nothing about the session, so it is kept and no restart is
    // asked for.
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return;
    // The first marker on the page belongs to the first hit, and later hits are ignored.
    const qsizetype hit = page->indexOf(hitMarker);
    if (hit < 0) {
        // An ended session and an ISBN the catalogue lacks look alike: a stored session is given
        // up, and the search runs once more in a new one.
        if (m_searchesInStoredSession) {
            setSidString(QString());
            m_searchesInStoredSession = false;
            m_renewsSession = true;
        }
        return;
    }
    // The marker stands inside the link's address, so the start of the tag is looked for before
    // it. The address has no quotes in this page, which is why it ends at ">".
    const std::optional<QString> link
        = betweenNear(*page, hit, linkWindow, QStringLiteral("<A HREF="), QStringLiteral(">"));
    if (!link)
        return;
    // The same record in its MARC display.
    const QUrl record(QString(*link).replace(QLatin1String("format=999"), QLatin1String("format=001")));
    // The address was cut out of page text, so it is followed only when it leads to one of the
    // catalogue's hosts; otherwise the lookup ends without a record.
    if (isCatalogueLink(record))
        queuePage(page3, record);
}

void Denmark::readRecordPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return;
    if (const std::optional<VLMarcFieldTable> record = marcDictionaryFromRawData(*page))
        mapRecord(*record);
}

// Turns the record's fields into attributes. Fields are asked for by five characters, so "24500"
// matches tag 245 with both indicators 0 and no other variant of that tag.
void Denmark::mapRecord(const VLMarcFieldTable &record)
{
    using namespace VLAttributeKey;
    const QList<Field> titles = record.fields(QStringLiteral("24500"));
    if (!titles.isEmpty()) {
        // Only the first title row counts. Its "a" and "c" are joined, so "Sommer" and "Jens Holm"
        // give "Sommer : Jens Holm".
        const Field &row = titles.first();
        QString text = row.value(QStringLiteral("a"));
        if (row.contains(QStringLiteral("c")))
            text += QStringLiteral(" : ") + row.value(QStringLiteral("c"));
        storeText(title, stringByTrimmingWhitespace(withoutAngleReferences(text)));
    }

    QStringList names;
    for (const Field &row : record.fields({QStringLiteral("10000"), QStringLiteral("70000")})) {
        // Subfield "h" goes in front of "a", so "h" = "Jens" and "a" = "Holm" read "Jens Holm".
        const QString name = flattenHTML(row.value(QStringLiteral("h")) + u' ' + row.value(QStringLiteral("a")));
        // A row with neither part of a name names nobody.
        if (containsNonWhitespace(name))
            names.append(name);
    }
    storeList(authors, names);

    QString dewey;
    for (const Field &row : record.fields(QStringLiteral("08200"))) {
        // Stops once a row has given some text. A row whose "a" is blank doesn't stop the search;
        // the blanks it adds are trimmed off before storing.
        if (containsNonWhitespace(dewey))
            break;
        if (!row.contains(QStringLiteral("a")))
            continue;
        // A class number "839.81" with "c" = "3" becomes "839.81 3". A row that has "c" but no "a"
        // was skipped above.
        dewey += row.value(QStringLiteral("a"));
        if (row.contains(QStringLiteral("c")))
            dewey += u' ' + row.value(QStringLiteral("c"));
    }
    storeText(deweyClassNumber, stringByTrimmingWhitespace(dewey));

    // The display keys a field by its tag and both indicators ("26000", "26401").
    QStringList rdaKeys;
    bool hasPublication = false;
    for (const QString &key : record.keys()) {
        hasPublication = hasPublication || key.startsWith(VLPublicationStatement::tag);
        if (key.startsWith(VLPublicationStatement::rdaTag))
            rdaKeys.append(key);
    }
    // The callback cuts the three characters of the tag off a key and leaves its indicators:
    // "26401" gives "01".
    const QList<Field> publication = record.fields(VLPublicationStatement::fields(hasPublication,
        QStringList {QStringLiteral("26000")}, rdaKeys, [](const QString &key) { return QStringView(key).sliced(3); }));
    // Makes a missing subfield an empty text, so the uses below need to test for blank text only.
    const auto publicationText = [&publication](const char *code) {
        return VLPublicationStatement::subfield(publication, QLatin1String(code)).value_or(QString());
    };
    const QString publisherName = publicationText("b");
    if (containsNonWhitespace(publisherName))
        storeText(publisher, flattenHTML(stringByTrimmingWhitespace(publisherName)));
    const QString year = publicationText("c");
    if (containsNonWhitespace(year))
        storeYearNumber(integerValue(year));
    const QString place = stringByTrimmingWhitespace(flattenHTML(stringByTrimmingWhitespace(publicationText("a"))));
    // Brackets are dropped only when they enclose the whole text: "[Aarhus]" becomes "Aarhus",
    // while "[Aarhus" and "Aarhus [etc.]" stay as they are. Flattening and trimming come first so
    // that stray blanks can't hide a bracket at either end.
    storeText(placePublished,
        stringByTrimmingWhitespace(flattenHTML(place.size() >= 2 && place.startsWith(u'[') && place.endsWith(u']')
                ? place.mid(1, place.size() - 2)
                : place)));

    const QString extent = record.subfield(QStringLiteral("30000"), QStringLiteral("a")).value_or(QString());
    // The first number of the extent: "xii, 347 sider" has 347 pages.
    const auto firstDigit = std::find_if(extent.cbegin(), extent.cend(),
        [](QChar character) { return character.isDigit() && character.unicode() < 128; });
    // The iterator is turned into an index, 5 for "xii, 347 sider". If the text has no digit, the
    // index equals its length.
    storePageNumber(digitRunValue(extent, firstDigit - extent.cbegin()));

    const QString edition = record.subfield(QStringLiteral("25000"), QStringLiteral("a")).value_or(QString());
    if (containsNonWhitespace(edition))
        storeText(editionNumber, flattenHTML(stringByTrimmingWhitespace(edition)));

    QString seriesTitle;
    for (const Field &row : record.fields({QStringLiteral("49000"), QStringLiteral("44000"), QStringLiteral("80000")}))
        seriesTitle += row.value(QStringLiteral("a"));
    storeText(series, stringByTrimmingWhitespace(withoutAngleReferences(seriesTitle)));

    // The first row with a non-blank "v" wins. Field 800 adds to the series title above but isn't
    // asked for a volume.
    for (const Field &row : record.fields({QStringLiteral("49000"), QStringLiteral("44000")})) {
        const QString volume = row.value(QStringLiteral("v"));
        if (containsNonWhitespace(volume)) {
            storeText(volumeNumber, stringByTrimmingWhitespace(flattenHTML(stringByTrimmingWhitespace(volume))));
            break;
        }
    }

    mapLanguages(record);
}

// Finds the language first and the original language second, as the second may fall back on the
// first. That fallback needs both attributes to be requested, because languageFound stays empty
// when the language itself isn't.
void Denmark::mapLanguages(const VLMarcFieldTable &record)
{
    using namespace VLAttributeKey;
    // The name of the first row whose subfield is a code of the language table.
    const auto languageOf = [](const QList<Field> &rows, const QString &code, bool trimmed) -> std::optional<QString> {
        // Rows with a code the table lacks are passed over rather than ending the search, so a
        // later row can still supply the language.
        for (const Field &row : rows) {
            if (!row.contains(code))
                continue;
            const QString value = trimmed ? stringByTrimmingWhitespace(row.value(code)) : row.value(code);
            if (languageDictionary().contains(value))
                return languageName(value);
        }
        return std::nullopt;
    };
    const QList<Field> fixedFields = record.fields(QStringLiteral("00800"));
    const QList<Field> languageFields = record.fields(QStringLiteral("04100"));

    std::optional<QString> languageFound;
    if (isRequested(language)) {
        // The fixed field 008 is asked first, and field 041 only when 008 gives no known code.
        languageFound = languageOf(fixedFields, QStringLiteral("l"), false);
        if (!languageFound)
            languageFound = languageOf(languageFields, QStringLiteral("a"), false);
        if (languageFound)
            storeText(language, *languageFound);
    }

    if (!isRequested(originalLanguage))
        return;
    if (const std::optional<QString> original = languageOf(languageFields, QStringLiteral("c"), true))
        storeText(originalLanguage, *original);
    // Tests for the presence of "c", not for a known code. A row whose "c" isn't in the language
    // table thus leaves the original language unset instead of letting the book's own language
    // stand in for it.
    const bool namesOriginal = std::any_of(languageFields.cbegin(), languageFields.cend(),
        [](const Field &row) { return row.contains(QStringLiteral("c")); });
    // Without a word on the original language, a book is taken to be in its first language.
    if (!namesOriginal && !dict().contains(originalLanguage) && languageFound)
        storeText(originalLanguage, *languageFound);
}
