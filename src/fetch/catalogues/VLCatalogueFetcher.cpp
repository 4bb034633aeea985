/*
 * Carries a catalogue's fetch from page to page and gives the subclasses common rules for reading
 * records and storing results. Each downloaded page goes through processData() to the subclass's
 * readPageOfKey(), which picks texts out with the static readings and writes them into dict()
 * through the store methods; these skip keys that were not requested. For a rate-limited site
 * canFetch() can hold a request, and m_fetchTimer resumes it later. The time of the last request
 * is kept per site in VLCatalogueRateLimit, not in the fetcher.
 */
#include "fetch/catalogues/VLCatalogueFetcher.h"

#include <QRegularExpression>
#include <algorithm>

#include "fetch/catalogues/VLCatalogueRateLimit.h"
#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLLocalizedString.h"

namespace {

constexpr int largestPageCount = 99999;
// Digits read on past this would overflow; the number is beyond every count and year by then.
constexpr qlonglong beyondEveryRange = 1000000000000LL;

} // namespace

VLCatalogueFetcher::VLCatalogueFetcher(const Identity &identity, QObject *parent)
    : VLFetcher(parent)
    , m_identity(identity)
{
    m_fetchTimer.setSingleShot(true);
    // A coarse timer may be off by 5 percent of the wait, which can mean too early for the site's
    // limit.
    m_fetchTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_fetchTimer, &QTimer::timeout, this, &VLCatalogueFetcher::fetchTimerFired);
}

QString VLCatalogueFetcher::name() const
{
    return VLLocalizedString(m_identity.englishName);
}

QStringList VLCatalogueFetcher::fetchableKeys() const
{
    return commonKeys() + m_identity.furtherKeys;
}

QVariantMap VLCatalogueFetcher::fetchKeyIdentifierDictionary() const
{
    return {{VLAttributeKey::isbn, VLAttributeKey::originalIsbn}, {VLAttributeKey::lccn, VLAttributeKey::originalLccn}};
}

QStringList VLCatalogueFetcher::commonKeys()
{
    using namespace VLAttributeKey;
    return {title, authors, publisher, placePublished, datePublished, datePublishedBitFlag, pages};
}

const QStringList &VLCatalogueFetcher::subjectTags()
{
    static const QStringList tags = {QStringLiteral("600"), QStringLiteral("610"), QStringLiteral("611"),
        QStringLiteral("630"), QStringLiteral("648"), QStringLiteral("650"), QStringLiteral("651"),
        QStringLiteral("652"), QStringLiteral("653"), QStringLiteral("654"), QStringLiteral("655"),
        QStringLiteral("656"), QStringLiteral("657"), QStringLiteral("658")};
    return tags;
}

void VLCatalogueFetcher::readPage(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    readPageOfKey(fetchKey, bytes);
}

void VLCatalogueFetcher::processData()
{
    // A page that failed or read as nothing still moves on: the pages queued before it are
    // fetched, and the end hands back what was found.
    readPage(currentFetchKey(), data());
    // This comes after the reading because readPageOfKey() may queue further pages, which have to
    // be in the list before the next key is chosen.
    advanceToNextFetchKey();
}

// --- Shared readings ------------------------------------------------------------------------------

std::optional<QString> VLCatalogueFetcher::between(const QString &text, const QString &start, const QString &end)
{
    const VLRange range = VLCategory::rangeBetweenString(text, start, end);
    if (range.location == VLNotFound)
        return std::nullopt;
    return text.mid(range.location, range.length);
}

std::optional<int> VLCatalogueFetcher::pageCount(const QString &extent)
{
    // The count stands right before the page word; the numbers of volumes, of preliminary pages
    // in roman numerals and of plates are other numbers of the same text.
    static const QRegularExpression pagesPattern(
        QStringLiteral("(?<![0-9])([0-9]{1,9})\\s*(?:pages|pp|p|s|S|sider|Seiten)(?![A-Za-z])"));
    // In "2 v. (xii, 1024 p.)" the 2 is passed over because no page word follows it. The lookahead
    // keeps the "p" of "12 plates" from counting as a page word, and the lookbehind keeps the tail
    // of a run longer than nine digits from matching. Nine digits still fit an int.
    QRegularExpressionMatchIterator matches = pagesPattern.globalMatch(extent);
    while (matches.hasNext()) {
        const int count = matches.next().captured(1).toInt();
        // A count out of range does not end the search: "0 p., 120 p." gives 120.
        if (count >= 1 && count <= largestPageCount)
            return count;
    }
    return std::nullopt;
}

std::optional<QString> VLCatalogueFetcher::yearString(const QString &text)
{
    QString digits;
    for (const QChar character : text) {
        if (character >= u'0' && character <= u'9') {
            digits.append(character);
            if (digits.size() == 4)
                return digits;
        } else {
            // Another character breaks the run, so the digits must stand together: "198-1985"
            // drops 198 and gives "1985". A longer run yields its first four digits, "19850" also
            // giving "1985".
            digits.clear();
        }
    }
    return std::nullopt;
}

std::optional<QDateTime> VLCatalogueFetcher::publicationDate(const QString &dateText)
{
    const std::optional<QString> year = yearString(dateText);
    if (!year)
        return std::nullopt;
    const QDateTime date = VLCategory::dateInMiddleOfYear(VLCategory::gregorianCalendar(), year->toInt());
    // Four digits need not make a valid date, so callers get nothing instead of an invalid one.
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

QString VLCatalogueFetcher::withoutFinalMark(const QString &text, const QString &marks)
{
    QString result = VLCategory::stringByTrimmingWhitespace(text);
    // The order of the marks decides, and one character at most is removed: "Jane.," with the
    // marks ",." loses the comma and keeps the full stop.
    for (const QChar mark : marks) {
        if (result.endsWith(mark)) {
            result.chop(1);
            return VLCategory::stringByTrimmingWhitespace(result);
        }
    }
    return result;
}

QString VLCatalogueFetcher::withoutEndPunctuation(const QString &text)
{
    // Words whose full stop belongs to them, as headings and imprints abbreviate them.
    static const QStringList abbreviations = {QStringLiteral("jr"), QStringLiteral("sr"), QStringLiteral("inc"),
        QStringLiteral("ltd"), QStringLiteral("co"), QStringLiteral("corp"), QStringLiteral("bros"),
        QStringLiteral("etc"), QStringLiteral("al"), QStringLiteral("st"), QStringLiteral("dr")};
    const auto endsWithItsOwnFullStop = [](const QString &text) {
        // Walks back over the letters before the final full stop. "Austen, J." leaves one letter,
        // an initial, and "Smith, Jr." leaves "Jr" from the list, so both keep the stop. "London."
        // leaves six letters and "1985." none, so both lose it.
        qsizetype start = text.size() - 1;
        while (start > 0 && text.at(start - 1).isLetter())
            --start;
        const qsizetype length = text.size() - 1 - start;
        return length == 1 || abbreviations.contains(text.mid(start, length), Qt::CaseInsensitive);
    };
    QString result = VLCategory::stringByTrimmingWhitespace(text);
    // Marks can be stacked, so one is taken off per round, with a trim between them to reach the
    // next: "London :," becomes "London". "Acme Inc.," loses its comma and then stops at the full
    // stop of "Inc.".
    while (!result.isEmpty()) {
        const QChar last = result.back();
        if (last != u'/' && last != u':' && last != u';' && last != u','
            && (last != u'.' || endsWithItsOwnFullStop(result)))
            break;
        result.chop(1);
        result = VLCategory::stringByTrimmingWhitespace(result);
    }
    return result;
}

QString VLCatalogueFetcher::reversedName(const QString &heading, const QString &finalMarks)
{
    const QString name = withoutEndPunctuation(withoutFinalMark(heading, finalMarks));
    const qsizetype comma = name.indexOf(u',');
    if (comma < 0)
        return VLCategory::flattenHTML(name);
    // Only the first comma divides the heading: for "Austen, Jane," the closing comma is already
    // gone, "Jane" is the part after the first comma and "Austen" the part before it.
    return VLCategory::flattenHTML(VLCategory::stringByTrimmingWhitespace(name.mid(comma + 1)) + u' '
        + VLCategory::stringByTrimmingWhitespace(name.left(comma)));
}

std::optional<QString> VLCatalogueFetcher::languageName(const QString &code)
{
    const QVariant name = languageDictionary().value(code);
    if (!name.isValid())
        return std::nullopt;
    const QString trimmed = VLCategory::stringByTrimmingWhitespace(name.toString());
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

std::optional<QString> VLCatalogueFetcher::betweenNear(
    const QString &text, qsizetype anchor, qsizetype window, const QString &start, const QString &end)
{
    // Near the start of the text the window is cut off at 0, since an anchor of 50 with a window
    // of 200 would begin at -150. The window limits only where the search begins; it runs on to
    // the end of the text and may find markers beyond the anchor.
    const qsizetype from = std::max<qsizetype>(0, anchor - window);
    const VLRange range = VLCategory::rangeBetweenString(text, start, end, 0, VLRange {from, text.size() - from});
    if (range.location == VLNotFound)
        return std::nullopt;
    return text.mid(range.location, range.length);
}

qlonglong VLCatalogueFetcher::digitRunValue(const QString &text, qsizetype position)
{
    qlonglong value = -1;
    for (qsizetype index = position; index >= 0 && index < text.size(); ++index) {
        const QChar character = text.at(index);
        if (character < u'0' || character > u'9')
            break;
        // The -1 for "no digit yet" must count as 0 before the first digit is added: "12" goes
        // from -1 to 1 to 12. Capping after each digit keeps the next multiplication by ten far
        // within a qlonglong, and a value at the cap stays there.
        value = std::min(std::max<qlonglong>(value, 0) * 10 + (character.unicode() - u'0'), beyondEveryRange);
    }
    return value;
}

qlonglong VLCatalogueFetcher::joinedDigitsValue(const QString &text)
{
    qlonglong value = -1;
    for (const QChar character : text) {
        // Unlike digitRunValue(), other characters are skipped and do not end the number; the cap
        // works the same way.
        if (character >= u'0' && character <= u'9')
            value = std::min(std::max<qlonglong>(value, 0) * 10 + (character.unicode() - u'0'), beyondEveryRange);
    }
    return value;
}

QString VLCatalogueFetcher::withoutFinal(const QString &text, QChar mark)
{
    return text.endsWith(mark) ? text.left(text.size() - 1) : text;
}

QString VLCatalogueFetcher::withoutLeading(const QString &text, QChar mark)
{
    return text.startsWith(mark) ? text.mid(1) : text;
}

// --- Writing the result -------------------------------------------------------------------------------

void VLCatalogueFetcher::storeText(const QString &key, const QString &text)
{
    // A refused text leaves whatever dict() already holds under the key, so a later page without
    // the value does not erase an earlier one.
    if (isRequested(key) && VLCategory::containsNonWhitespace(text))
        dict().insert(key, text);
}

void VLCatalogueFetcher::storeList(const QString &key, const QStringList &texts)
{
    // Only an empty list is refused; blank texts within the list are not looked for.
    if (isRequested(key) && !texts.isEmpty())
        dict().insert(key, texts);
}

void VLCatalogueFetcher::storeYear(const QString &dateText)
{
    if (!isRequested(VLAttributeKey::datePublished))
        return;
    // The date and its precision are written together or not at all, so a text without a year
    // leaves an earlier pair intact.
    if (const std::optional<QDateTime> date = publicationDate(dateText)) {
        dict().insert(VLAttributeKey::datePublished, *date);
        dict().insert(VLAttributeKey::datePublishedBitFlag, 2);
    }
}

void VLCatalogueFetcher::storePages(const QString &extent)
{
    if (!isRequested(VLAttributeKey::pages))
        return;
    if (const std::optional<int> count = pageCount(extent))
        dict().insert(VLAttributeKey::pages, *count);
}

void VLCatalogueFetcher::storeYearNumber(qlonglong year)
{
    // The range also turns away the special results of the digit readings, -1 for no digits and
    // the cap for overlong runs, and makes the cast to int below lossless.
    if (!isRequested(VLAttributeKey::datePublished) || year < 1 || year > 9999)
        return;
    dict().insert(VLAttributeKey::datePublished,
        VLCategory::dateInMiddleOfYear(VLCategory::gregorianCalendar(), static_cast<int>(year)));
    dict().insert(VLAttributeKey::datePublishedBitFlag, 2);
}

void VLCatalogueFetcher::storePageNumber(qlonglong count, qlonglong largest)
{
    // Checked before the cast, as a qlonglong may not fit an int; the -1 of a text without digits
    // fails here too. A caller that raises the limit must keep it within an int.
    if (isRequested(VLAttributeKey::pages) && count >= 1 && count <= largest)
        dict().insert(VLAttributeKey::pages, static_cast<int>(count));
}

void VLCatalogueFetcher::storeImage(const QString &key, const std::optional<QByteArray> &bytes)
{
    if (isRequested(key) && bytes && isValidImage(*bytes))
        dict().insert(key, *bytes);
}

// --- Pages and requests -------------------------------------------------------------------------------

QUrl VLCatalogueFetcher::siteUrl(const QString &pathAndQuery) const
{
    return VLSiteHosts::url(m_identity.site, pathAndQuery);
}

QString VLCatalogueFetcher::searchedIsbn() const
{
    return VLCodeFormatter::isbnFromFormattedISBN(processedISBN().value_or(QString()));
}

void VLCatalogueFetcher::queuePage(const QString &fetchKey, const QUrl &url)
{
    // The list gives the order of the pages and the dictionary their addresses, so a key belongs
    // in both.
    fetchKeys().append(fetchKey);
    fetchDict().insert(fetchKey, url);
}

void VLCatalogueFetcher::startWithPage(const QString &fetchKey, const QUrl &url)
{
    if (url.isValid() && !url.isEmpty()) {
        queuePage(fetchKey, url);
        setCurrentFetchKey(fetchKey);
    } else {
        // An empty key stands for having no page to fetch; the call below is made all the same, so
        // that the fetch can still come to its end.
        setCurrentFetchKey(QString());
    }
    fetchURLWithCurrentKey();
}

bool VLCatalogueFetcher::canFetch()
{
    if (!m_identity.rateLimited)
        return true;
    const std::chrono::milliseconds wait = VLCatalogueRateLimit::waitBefore(m_identity.site);
    if (wait > std::chrono::milliseconds::zero()) {
        // Starting a running timer restarts it, so repeated calls during one wait leave a single
        // wake-up pending.
        m_fetchTimer.start(wait);
        return false;
    }
    // Past this point the request goes ahead, so a wake-up left from an earlier wait must not
    // start it a second time.
    m_fetchTimer.stop();
    setLastFetchDate(QDateTime::currentDateTimeUtc());
    // The request itself leaves after the pause before every request.
    VLCatalogueRateLimit::noteRequest(m_identity.site, VLCatalogueRateLimit::Clock::now() + requestPause());
    return true;
}

void VLCatalogueFetcher::fetchTimerFired()
{
    // The fetch may have moved on or ended since the timer was started; only one that is still
    // held may be resumed.
    if (state() == State::Held)
        fetchURLWithCurrentKey();
}

void VLCatalogueFetcher::fetchEnded()
{
    // Without this, a wake-up still pending could reach a fetcher whose fetch is over.
    m_fetchTimer.stop();
}
