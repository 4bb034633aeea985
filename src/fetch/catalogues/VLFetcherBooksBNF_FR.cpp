/*
 * Looks up a book by ISBN in two steps: the search page yields the link of a record, and that
 * record's INTERMARC view yields the values. startFetchingWithDictionary asks for the first page,
 * readSearchPage queues the second, and readPageOfKey tells the two apart by their keys. The view
 * is read by plain text search for exact label markup, with fieldOf cutting out a field and
 * textFromText or labelledText a subfield of it. A missing page, link or field ends that step
 * quietly without an error.
 */
#include "fetch/catalogues/VLFetcherBooksBNF_FR.h"

#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

// The keys given to startWithPage and queuePage come back in readPageOfKey, which compares them to
// choose the reader.
const QString VLFetcherBooksBNF_FR::searchPage = QStringLiteral("searchPage");
const QString VLFetcherBooksBNF_FR::resultsPage = QStringLiteral("resultsPage");

namespace {

const QString label = QStringLiteral("<span class=\"etiquetteMarc\">");
const QString fieldEnd = QStringLiteral("</div>");

// The blank before the closing tag is part of the match; without it no field of the view would be
// found.
QString fieldLabel(const QString &tag)
{
    return label + tag + QStringLiteral(" </span>");
}

// The field of the tag first found in the text from the position on, and where the text goes on
// after it.
std::optional<QString> fieldOf(const QString &text, const QString &tag, qsizetype from = 0, qsizetype *after = nullptr)
{
    const QString start = fieldLabel(tag);
    const qsizetype at = text.indexOf(start, from);
    if (at < 0)
        return std::nullopt;
    // The field stops at the first closing div after its label, so a div nested in a field would
    // cut it short.
    const qsizetype end = text.indexOf(fieldEnd, at + start.size());
    if (end < 0)
        return std::nullopt;
    // Set on success only: a failed search leaves the caller's position where the last field
    // ended, which the author loop in readIntermarcView relies on.
    if (after)
        *after = end;
    return text.mid(at + start.size(), end - at - start.size());
}

// A name or date subfield: the text after its complete label up to the next closing span tag,
// flattened; empty when it is missing.
QString labelledText(const QString &field, const char *code)
{
    const std::optional<QString> text = VLCatalogueFetcher::between(field,
        label + QStringLiteral(" $") + QLatin1String(code) + QStringLiteral(" </span>"), QStringLiteral("</span"));
    return text ? flattenHTML(*text) : QString();
}

} // namespace

VLFetcherBooksBNF_FR::VLFetcherBooksBNF_FR(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &VLFetcherBooksBNF_FR::catalogue()
{
    using namespace VLAttributeKey;
    // Built once on the first call and kept for the whole program, so the reference stays valid.
    // The attributes listed last are all stored by readIntermarcView.
    static const Identity identity {QStringLiteral("VLFetcherBooksBNF_FR"), QStringLiteral("Books_FR_NationalLibrary"),
        QStringLiteral("CatalogueFRNationalLibrary"), QStringLiteral("NationalLibraryOfFrance"), QStringLiteral("FR"),
        QStringLiteral("National Library of France"),
        {language, volumeNumber, series, editionNumber, deweyClassNumber}};
    return identity;
}

void VLFetcherBooksBNF_FR::startFetchingWithDictionary(const QVariantMap &)
{
    // Without an ISBN the page is started with an empty URL rather than with a search for nothing.
    const QString isbn = processedISBN().value_or(QString());
    const QUrl url = isbn.isEmpty()
        ? QUrl()
        : siteUrl(QStringLiteral("/search.do?mots1=ALL;0;0;&mots0=NRC;-1;0;")
            + QString::fromLatin1(QUrl::toPercentEncoding(isbn)) + QStringLiteral("&&pageRech=rav"));
    startWithPage(searchPage, url);
}

std::optional<QString> VLFetcherBooksBNF_FR::pageText(const std::optional<QByteArray> &bytes)
{
    // Latin-1 reads any bytes, so it is the last word.
    return stringFromWebData(bytes, {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("ISO-8859-1")});
}

void VLFetcherBooksBNF_FR::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == searchPage) {
        readSearchPage(bytes);
    } else if (fetchKey == resultsPage) {
        if (const std::optional<QString> page = pageText(bytes))
            readIntermarcView(*page);
    }
}

void VLFetcherBooksBNF_FR::readSearchPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = pageText(bytes);
    if (!page)
        return;
    // The first summary block on the page decides, and the first link inside it; further hits are
    // not looked at.
    const std::optional<QString> summary
        = between(*page, QStringLiteral("<div class=\"notice-synthese\">"), QStringLiteral("</div>"));
    if (!summary)
        return;
    const std::optional<QString> link = between(*summary, QStringLiteral("<a href=\""), QStringLiteral("\""));
    if (!link)
        return;
    // The record's link is a path on the catalogue; anything leading elsewhere is not followed.
    const QUrl url = siteUrl(*link + QStringLiteral(".intermarc"));
    if (url.isValid() && !url.isEmpty() && VLSiteHosts::isHostOfSite(url.host(), identity().site))
        queuePage(resultsPage, url);
}

std::optional<QString> VLFetcherBooksBNF_FR::textFromText(const QString &text, const QString &tag, const QString &code)
{
    // Only the first field of the tag is searched. If it lacks the subfield the result is nothing,
    // even when a later field of the same tag has it.
    const std::optional<QString> field = fieldOf(text, tag);
    if (!field)
        return std::nullopt;
    const QString start = u'$' + code + QStringLiteral(" </span>");
    const qsizetype at = field->indexOf(start);
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + start.size();
    // The value runs to the next subfield label, so markup inside it does not end it. The last
    // subfield has no label after it and ends at the next closing span, or at the end of the field
    // when there is none either. Thus "$a </span>Titre" followed by another label gives "Titre".
    qsizetype end = field->indexOf(label, from);
    if (end < 0)
        end = field->indexOf(QLatin1String("</span>"), from);
    const QString value = flattenHTML(field->mid(from, end < 0 ? -1 : end - from)).remove(u'|');
    return containsNonWhitespace(value) ? std::optional<QString>(value) : std::nullopt;
}

void VLFetcherBooksBNF_FR::updateTextFromText(
    const QString &text, const QString &key, const QString &tag, const QString &code)
{
    // A missing or blank subfield stores nothing, so the key is left as it was.
    if (const std::optional<QString> value = textFromText(text, tag, code))
        storeText(key, stringByTrimmingWhitespace(*value));
}

void VLFetcherBooksBNF_FR::readIntermarcView(const QString &page)
{
    using namespace VLAttributeKey;
    updateTextFromText(page, title, QStringLiteral("245"), QStringLiteral("a"));
    // The 260 field gives the place under $a, the publisher under $c and, further down, the date
    // under $d.
    updateTextFromText(page, placePublished, QStringLiteral("260"), QStringLiteral("a"));
    updateTextFromText(page, publisher, QStringLiteral("260"), QStringLiteral("c"));
    updateTextFromText(page, volumeNumber, QStringLiteral("460"), QStringLiteral("v"));
    updateTextFromText(page, series, QStringLiteral("460"), QStringLiteral("t"));
    updateTextFromText(page, editionNumber, QStringLiteral("250"), QStringLiteral("a"));
    updateTextFromText(page, deweyClassNumber, QStringLiteral("676"), QStringLiteral("i"));

    if (isRequested(authors)) {
        QStringList names;
        // The added entries are sought after the last main entry, as the record lists them.
        qsizetype position = 0;
        // Both tags share one position. Each hit moves it to the end of that field, so the loop
        // advances and must end. The failed search that ends the 100 fields leaves it there for
        // the 700 fields; with no 100 field it is still 0 and the 700 fields are sought from the
        // top.
        for (const QString &tag : {QStringLiteral("100"), QStringLiteral("700")}) {
            while (true) {
                const std::optional<QString> field = fieldOf(page, tag, position, &position);
                if (!field)
                    break;
                QStringList parts;
                // $m goes before $a whatever their order in the field: "Victor" under $m and
                // "Hugo" under $a give "Victor Hugo". A blank part is left out, so no stray space
                // is joined in.
                for (const char *code : {"m", "a"}) {
                    const QString part = labelledText(*field, code);
                    if (containsNonWhitespace(part))
                        parts.append(stringByTrimmingWhitespace(part));
                }
                if (!parts.isEmpty())
                    names.append(parts.join(u' '));
            }
        }
        storeList(authors, names);
    }

    // The 210 field is asked only when the first 260 field has no $d with a year in it. A missing
    // field counts as an empty text, which has no year.
    for (const QString &tag : {QStringLiteral("260"), QStringLiteral("210")}) {
        const QString date = labelledText(fieldOf(page, tag).value_or(QString()), "d");
        if (yearString(date)) {
            storeYear(date);
            break;
        }
    }

    if (const std::optional<QString> extent = between(fieldOf(page, QStringLiteral("280")).value_or(QString()),
            QStringLiteral("$a </span>"), QStringLiteral("</span>")))
        storePages(flattenHTML(*extent));

    // The language code is at positions 31 to 33 of the fixed field, counted from 0 after
    // trimming, hence the minimum of 34 characters. A shorter field, or a code without a known
    // name, stores no language.
    if (isRequested(language)) {
        const QString fixed = stringByTrimmingWhitespace(between(page,
            fieldLabel(QStringLiteral("008")) + QStringLiteral("<span class=\"fixe\">"), QStringLiteral("</span>"))
                                                             .value_or(QString()));
        if (fixed.size() >= 34) {
            if (const std::optional<QString> name = languageName(fixed.mid(31, 3)))
                storeText(language, *name);
        }
    }
}
