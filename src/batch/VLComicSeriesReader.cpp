/*
 * Turns the web page of a comic series into a list of issue codes. read() gets the address from
 * pageUrl() and hands it to the page request, and the answer passes through pageText() and
 * codesFromPage() into finished(). The markers for each series type come from seriesPage(), while
 * pageUrl() chooses the path itself, so a further type needs both. m_reading stands for the
 * reading in progress: deleting it drops the request, and its being null means idle.
 */
#include "batch/VLComicSeriesReader.h"

#include <QSet>
#include <QStringDecoder>

#include "fetch/VLPageRequest.h"
#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"

namespace {

// Shared by all readers and handed over when a reading starts.
std::chrono::milliseconds s_transferTimeout = std::chrono::seconds(30);

// How a database lists the issues of a series.
struct SeriesPage
{
    QString site;
    QString prefix;
    // The part of the page that lists the issues, both markers included; the whole page when null.
    QString listStart;
    QString listEnd;
    // The markers must be in lower case, because codesFromPage() searches a lower-cased copy of
    // the page.
    QString issueStart;
    QString issueEnd;
};

const SeriesPage *seriesPage(const QString &type)
{
    static const SeriesPage gcd {QStringLiteral("GrandComicsDatabase"), QStringLiteral("g"), {}, {},
        QStringLiteral("\"/issue/"), QStringLiteral("/\">")};
    static const SeriesPage cbdb {QStringLiteral("ComicBookDB"), QStringLiteral("c"), QStringLiteral("order=issue"),
        QStringLiteral("</table>"), QStringLiteral("issue.php?id="), QStringLiteral("\"")};
    if (type == VLComicSeriesReader::gcdnSeriesType)
        return &gcd;
    if (type == VLComicSeriesReader::cbdbnSeriesType)
        return &cbdb;
    return nullptr;
}

} // namespace

const QString VLComicSeriesReader::gcdnSeriesType = QStringLiteral("gcdn_series");
const QString VLComicSeriesReader::cbdbnSeriesType = QStringLiteral("cbdbn_series");

VLComicSeriesReader::VLComicSeriesReader(QObject *parent)
    : QObject(parent)
{
}

VLComicSeriesReader::~VLComicSeriesReader()
{
    // The context is a child and would go with the QObject base anyway, but m_reading is destroyed
    // before that.
    cancel();
}

bool VLComicSeriesReader::isSeriesType(const QString &type)
{
    return seriesPage(type) != nullptr;
}

QUrl VLComicSeriesReader::pageUrl(const QString &code, const QString &type)
{
    const SeriesPage *page = seriesPage(type);
    const QString number = code.trimmed();
    if (!page || !VLCategory::containsNonWhitespace(number))
        return {};
    // The code "123" gives "/series/123/" for the first type and "/title.php?ID=123" for the
    // other.
    const QString pathAndQuery = type == gcdnSeriesType ? QStringLiteral("/series/%1/").arg(number)
                                                        : QStringLiteral("/title.php?ID=%1").arg(number);
    return VLSiteHosts::url(page->site, pathAndQuery);
}

QString VLComicSeriesReader::pageText(const QByteArray &data)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding runs in the conversion to QString, so hasError() has an answer only after this
    // line. Being stateless, the decoder also counts a character cut off at the end as an error.
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(data);
}

QStringList VLComicSeriesReader::codesFromPage(const QString &page, const QString &type)
{
    const SeriesPage *format = seriesPage(type);
    if (!format)
        return {};
    const QString text = page.toLower();
    qsizetype from = 0;
    qsizetype to = text.size();
    if (!format->listStart.isNull()) {
        const VLRange list = VLCategory::rangeFromString(text, format->listStart, format->listEnd);
        if (list.location == VLNotFound)
            return {};
        from = list.location;
        to = list.location + list.length;
    }
    QStringList codes;
    QSet<QString> gathered;
    // The end marker after one issue's start serves every later start before it, so it is looked
    // for again only once the search has passed it.
    qsizetype end = -1;
    while (true) {
        const qsizetype start = text.indexOf(format->issueStart, from);
        if (start < 0 || start + format->issueStart.size() > to)
            break;
        const qsizetype numberStart = start + format->issueStart.size();
        if (end < numberStart) {
            end = text.indexOf(format->issueEnd, numberStart);
            // With no end marker left inside the list, no later start can have one either, so the
            // search ends.
            if (end < 0 || end + format->issueEnd.size() > to)
                break;
        }
        const QString code
            = format->prefix + VLCategory::digitsOnly(QStringView(text).sliced(numberStart, end - numberStart).toString());
        // The set finds repeats and the list keeps page order: two links holding "/issue/77/">
        // give a single "g77".
        if (!gathered.contains(code)) {
            gathered.insert(code);
            codes.append(code);
        }
        // Going on from the number, not from the end marker, lets a start that comes before that
        // marker give its own code.
        from = numberStart;
    }
    return codes;
}

bool VLComicSeriesReader::read(const QString &code, const QString &type)
{
    // This comes before the checks, so a refused call also ends the reading in progress.
    cancel();
    const QUrl url = pageUrl(code, type);
    if (!VLPageRequest::isWebAddress(url))
        return false;
    // The reading's own context: ending it drops the page request and its answer.
    m_reading = new QObject(this);
    VLPageRequest::loadPage(url, s_transferTimeout, m_reading, [this, type](const QByteArray &page) {
        // The answer comes from the context's own event, so the context goes once that has ended.
        m_reading->deleteLater();
        // Cleared before the signal, so that a slot sees isReading() as false and may call read()
        // again without cancel() deleting the context inside its own event.
        m_reading = nullptr;
        Q_EMIT finished(page.isEmpty() ? QStringList() : codesFromPage(pageText(page), type));
    });
    return true;
}

void VLComicSeriesReader::cancel()
{
    // Deleting null does nothing, and the QPointer becomes null by itself once the context is
    // gone.
    delete m_reading.data();
}

bool VLComicSeriesReader::isReading() const
{
    return !m_reading.isNull();
}

void VLComicSeriesReader::setTransferTimeout(std::chrono::milliseconds timeout)
{
    s_transferTimeout = timeout;
}

std::chrono::milliseconds VLComicSeriesReader::transferTimeout()
{
    return s_transferTimeout;
}
