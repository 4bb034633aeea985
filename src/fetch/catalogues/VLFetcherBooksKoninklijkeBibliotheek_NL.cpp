/*
 * Searches the catalogue by EAN and, if need be, by ISBN, and turns the labelled rows of a record
 * into book attributes. startFetchingWithDictionary queues one search or both, and readPageOfKey
 * hands each page that arrives to readRecord, whose answer decides whether the second search is
 * still wanted. readRecord flattens the HTML to lines and takes the line after a label as its
 * value, so it depends on label and value coming out on separate lines.
 */
#include "fetch/catalogues/VLFetcherBooksKoninklijkeBibliotheek_NL.h"

#include <algorithm>
#include <iterator>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherBooksKoninklijkeBibliotheek_NL::eanPage = QStringLiteral("page1");
const QString VLFetcherBooksKoninklijkeBibliotheek_NL::isbnPage = QStringLiteral("page2");

namespace {

// valueOf uses this list to tell a value from the next label. When "Editie:" is directly followed
// by "Reeks:", the edition counts as missing instead of reading "Reeks:", so a label that can
// follow one of those read below belongs here too.
const char *const labels[] = {"Titel:", "Auteur:", "Uitgever:", "Jaar:", "Omvang:", "Editie:", "Reeks:"};

bool isLabel(const QString &line)
{
    return std::any_of(std::begin(labels), std::end(labels),
        [&line](const char *label) { return line.startsWith(QLatin1String(label)); });
}

// The line after the first line that begins with the label; nothing when the label is missing or
// only on the last line, and nothing when an empty value left no line and the next label follows.
std::optional<QString> valueOf(const QStringList &lines, const char *label)
{
    // Stops one line short of the end, so that index + 1 is a valid line; an empty list gives no
    // turn at all.
    for (qsizetype index = 0; index + 1 < lines.size(); ++index) {
        if (lines.at(index).startsWith(QLatin1String(label)))
            return isLabel(lines.at(index + 1)) ? std::nullopt : std::optional<QString>(lines.at(index + 1));
    }
    return std::nullopt;
}

QString cutBefore(const QString &text, QChar mark)
{
    // Without the mark indexOf gives -1, and left(-1) returns the whole text, so an unmarked value
    // is kept uncut.
    return stringByTrimmingWhitespace(text.left(text.indexOf(mark)));
}

} // namespace

VLFetcherBooksKoninklijkeBibliotheek_NL::VLFetcherBooksKoninklijkeBibliotheek_NL(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &VLFetcherBooksKoninklijkeBibliotheek_NL::catalogue()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksKoninklijkeBibliotheek_NL"),
        QStringLiteral("Books_NL_KoninklijkeBibliotheek"), QStringLiteral("CatalogueNLKoninklijkeBibliotheek"),
        QStringLiteral("KoninklijkeBibliotheek"), QStringLiteral("NL"), QStringLiteral("Koninklijke Bibliotheek (NL)"),
        {editionNumber, series, volumeNumber}};
    return identity;
}

QUrl VLFetcherBooksKoninklijkeBibliotheek_NL::searchUrl(const QString &term) const
{
    return siteUrl(QStringLiteral("/DB=1/SET=1/TTL=1/CMD?ACT=SRCHA&IKT=1007&SRT=YOP&TRM=")
        + QString::fromLatin1(QUrl::toPercentEncoding(term)));
}

void VLFetcherBooksKoninklijkeBibliotheek_NL::startFetchingWithDictionary(const QVariantMap &)
{
    const QString isbn = VLCodeFormatter::isbnFromFormattedISBN(processedISBN().value_or(QString()));
    if (isbn.isEmpty()) {
        startWithPage(eanPage, QUrl());
        return;
    }
    // A 979 ISBN is its own EAN, and a code of no EAN is searched as it is: one search then.
    const QString ean = processedEAN().value_or(QString());
    if (ean.isEmpty() || ean == isbn) {
        startWithPage(isbnPage, searchUrl(isbn));
        return;
    }
    const QUrl eanSearch = searchUrl(ean);
    const QUrl isbnSearch = searchUrl(isbn);
    // Both addresses are checked before either is queued, so a failing one cannot leave half a
    // queue behind.
    if (!eanSearch.isValid() || eanSearch.isEmpty() || !isbnSearch.isValid()) {
        startWithPage(eanPage, QUrl());
        return;
    }
    queuePage(eanPage, eanSearch);
    queuePage(isbnPage, isbnSearch);
    // The fetch takes no argument, so the current key has to name the first page before it starts.
    setCurrentFetchKey(eanPage);
    fetchURLWithCurrentKey();
}

void VLFetcherBooksKoninklijkeBibliotheek_NL::readPageOfKey(
    const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey != eanPage && fetchKey != isbnPage)
        return;
    // A record found by the EAN makes the search by ISBN needless.
    if (readRecord(bytes) && fetchKey == eanPage) {
        // The key leaves the list and its address the dictionary together, so the two stay in
        // step.
        fetchKeys().removeAll(isbnPage);
        fetchDict().remove(isbnPage);
    }
}

bool VLFetcherBooksKoninklijkeBibliotheek_NL::readRecord(const std::optional<QByteArray> &bytes)
{
    using namespace VLAttributeKey;
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return false;
    // Tested before flattening, since the test looks for a row tag. A title label with a row end
    // somewhere after it counts as a record.
    const qsizetype titleLabel = page->indexOf(QLatin1String("Titel:"));
    if (titleLabel < 0 || page->indexOf(QLatin1String("</tr>"), titleLabel) < 0)
        return false;
    const QStringList lines = componentsSeparatedByLineSeparators(flattenHTML(*page));

    if (isRequested(title)) {
        // Drops what follows the first slash: "De stad / Auteur A" gives "De stad".
        if (const std::optional<QString> line = valueOf(lines, "Titel:"))
            storeText(title, cutBefore(*line, u'/'));
    }
    if (isRequested(authors)) {
        if (const std::optional<QString> line = valueOf(lines, "Auteur:")) {
            QStringList names;
            // "Auteur A (red.); Auteur B;" gives "Auteur A" and "Auteur B": the bracketed addition
            // is cut, and the empty piece after the last semicolon is dropped.
            for (const QString &part : line->split(u';')) {
                const QString name = cutBefore(part, u'(');
                if (!name.isEmpty())
                    names.append(name);
            }
            storeList(authors, names);
        }
    }
    if (isRequested(placePublished) || isRequested(publisher)) {
        // "Amsterdam [etc.] : Uitgeverij X" gives "Amsterdam" and "Uitgeverij X". A missing value
        // splits into one empty part and a second colon makes three, and in both cases neither
        // attribute is stored.
        const QStringList parts = valueOf(lines, "Uitgever:").value_or(QString()).split(u':');
        if (parts.size() == 2) {
            storeText(placePublished, cutBefore(parts.first(), u'['));
            storeText(publisher, stringByTrimmingWhitespace(parts.last()));
        }
    }
    if (isRequested(datePublished)) {
        const qlonglong year = integerValue(valueOf(lines, "Jaar:").value_or(QString()));
        // Just the year is known, so the date is put in the middle of it, and the flag goes in
        // with the date. A year outside 1 to 9999 stores neither.
        if (year >= 1 && year <= 9999) {
            dict().insert(datePublished, dateInMiddleOfYear(gregorianCalendar(), year));
            dict().insert(datePublishedBitFlag, 2);
        }
    }
    if (const std::optional<QString> line = valueOf(lines, "Omvang:"))
        storePages(*line);
    if (const std::optional<QString> line = valueOf(lines, "Editie:"))
        storeText(editionNumber, stringByTrimmingWhitespace(*line));
    if (const std::optional<QString> line = valueOf(lines, "Reeks:")) {
        // "Reeks X ; 12" gives the series "Reeks X" and the volume "12". A split has at least one
        // part, so first() is valid; a second semicolon leaves both attributes unset.
        const QStringList parts = line->split(u';');
        if (parts.size() <= 2) {
            storeText(series, stringByTrimmingWhitespace(parts.first()));
            if (parts.size() == 2)
                storeText(volumeNumber, stringByTrimmingWhitespace(parts.last()));
        }
    }
    // True even when no value could be read: the title row found above is what makes the second
    // search needless.
    return true;
}
