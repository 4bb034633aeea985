/*
 * Looks a book up by ISBN by walking from the hit list to the record page, and from there to the
 * MARC text, which is the answer to a form the record page offers. The first two handlers find a
 * fixed mark in the page, look back a short way for the tag it belongs to, and queue the address
 * found there; if the mark or the tag is missing, the chain ends. The MARC answer serves two ends:
 * its fields are stored as attributes, and the small cover it shows gives the number from which
 * the large cover's address is built. That image is the last page of the chain.
 */
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfNorway.h"

#include "fetch/catalogues/VLNorwegianMarcText.h"
#include "fetch/catalogues/VLPublicationStatement.h"
#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;
using Field = VLMarcFieldTable::Field;
using Norway = VLFetcherBooksNationalLibraryOfNorway;

const QString Norway::page1 = QStringLiteral("page1");
const QString Norway::page2 = QStringLiteral("page2");
const QString Norway::marcPage = QStringLiteral("marcPage");
const QString Norway::imagePage = QStringLiteral("image");
const QString Norway::coverSite = QStringLiteral("NationalLibraryOfNorwayCovers");
// Sent as the body of the form request exactly as it stands, so any change must already be in form
// encoding. The answer to it is what marcDictionaryFromRawData reads.
const QString Norway::marcFormContent = QStringLiteral(
    "visningsformat=bibsysmarc&eksportFormat=endnote&eksportEpostAdresse=&eksportEpostFormat=fortekst&cmd=");

namespace {

// Ends in a slash, so a relative action can be appended to it directly.
const QString actionPath = QStringLiteral("/ask/action/");
// How far before their marks the hit's link and the display form's action may begin.
constexpr qsizetype markWindow = 100;

// Trimming comes after flattening, so that blanks left at the ends by the flattening go too.
QString trimmedFlat(const QString &text)
{
    return stringByTrimmingWhitespace(flattenHTML(text));
}

} // namespace

Norway::VLFetcherBooksNationalLibraryOfNorway(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &Norway::catalogue()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksNationalLibraryOfNorway"),
        QStringLiteral("Books_NO_NationalLibrary"), QStringLiteral("CatalogueNONationalLibrary"),
        QStringLiteral("NationalLibraryOfNorway"), QStringLiteral("NO"), QStringLiteral("National Library of Norway"),
        {deweyClassNumber, editionNumber, series, volumeNumber, language, originalLanguage, imageUrl, imageUrlLarge,
            image, imageLarge},
        false};
    return identity;
}

std::optional<VLMarcFieldTable> Norway::marcDictionaryFromRawData(const QString &text)
{
    return VLNorwegianMarcText::read(text);
}

void Norway::startFetchingWithDictionary(const QVariantMap &)
{
    // Without an ISBN, page1 is started with an empty address instead of a search for an empty
    // term.
    const QString isbn = searchedIsbn();
    // "fid" and "term" each stand twice: the ISBN, then an empty second search field.
    startWithPage(page1,
        isbn.isEmpty() ? QUrl()
                       : siteUrl(QStringLiteral("/ask/action/result?cmd=&kilde=biblio&fid=isbn&term=")
                           + QString::fromLatin1(QUrl::toPercentEncoding(isbn))
                           + QStringLiteral("&op=and&fid=bd&term=&bibliografi=ingen&arstall=&sortering=sortdate-"
                                            "&treffPrSide=10")));
}

// Hands each page to its reader. The image is the one page whose bytes are stored as they come,
// without being read as text.
void Norway::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == page1)
        readHitList(bytes);
    else if (fetchKey == page2)
        readRecordPage(bytes);
    else if (fetchKey == marcPage)
        readMarcPage(bytes);
    else if (fetchKey == imagePage)
        storeImage(VLAttributeKey::imageLarge, bytes);
}

void Norway::readHitList(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return;
    // Searches from the end, so with several hits on the page the last link that carries a "pid"
    // is the one followed.
    const qsizetype hit = page->lastIndexOf(QLatin1String("?pid="));
    if (hit < 0)
        return;
    // The mark lies inside the link's address, so the opening of the tag is looked for in the text
    // before it.
    const std::optional<QString> link
        = betweenNear(*page, hit, markWindow, QStringLiteral("<a href=\""), QStringLiteral("\""));
    if (!link)
        return;
    // The link is written from the site's root or from the action folder.
    const QString action = withoutLeading(*link, u'/');
    // Both spellings end up at the same address: "/ask/action/show?pid=1" loses its slash and then
    // the 11 characters of "ask/action/", "show?pid=1" is used whole, and each is put behind
    // actionPath.
    const QUrl record
        = siteUrl(actionPath + (action.startsWith(QLatin1String("ask/action/")) ? action.mid(11) : action));
    if (record.isValid() && !record.isEmpty())
        queuePage(page2, record);
}

void Norway::readRecordPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return;
    // The form is recognised by its name, which follows the action inside the tag; that is why the
    // action is looked for backwards from here.
    const qsizetype form = page->indexOf(QLatin1String("name=\"showform\""));
    if (form < 0)
        return;
    const std::optional<QString> action
        = betweenNear(*page, form, markWindow, QStringLiteral("<form action=\""), QStringLiteral("\""));
    if (!action)
        return;
    // The action is taken as relative to the action folder; unlike the hit's link, it isn't
    // checked for a path from the root.
    const QUrl target = siteUrl(actionPath + *action);
    if (!target.isValid() || target.isEmpty())
        return;
    // The catalogue answers the form only as sent from the record page, which it names in plain
    // http whatever the request itself goes over.
    fetchDict().insert(marcPage + refererSuffix,
        QStringLiteral("http://") + VLSiteHosts::authority(catalogue().site) + QStringLiteral("/ask/action/show"));
    // The key and its entry are added by hand, because this request needs a body as well as an
    // address. The entry is therefore a map of the two, and the referer lies beside it under the
    // same key with a suffix.
    fetchKeys().append(marcPage);
    fetchDict().insert(marcPage, QVariantMap {{postURLKey, target}, {postContentKey, marcFormContent}});
}

void Norway::readMarcPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> answer = stringFromWebData(bytes);
    if (!answer)
        return;
    // The cover is handled before the record and independently of it, so it is queued even when
    // the MARC text can't be read.
    if (isRequested(VLAttributeKey::imageUrlLarge))
        queueLargeCover(*answer);
    if (const std::optional<VLMarcFieldTable> record = marcDictionaryFromRawData(*answer))
        mapRecord(*record);
}

// Derives the large cover's address from the number in the small cover's file name. An answer
// without a small cover, or with too short a number, queues nothing.
void Norway::queueLargeCover(const QString &answer)
{
    // The answer shows the small cover; the large one lies in folders named by the last two
    // digits of the cover's number.
    const QString marker
        = QStringLiteral("http://") + VLSiteHosts::authority(coverSite) + QStringLiteral("/bilde/forside/?size=mini");
    const qsizetype start = answer.indexOf(marker);
    const qsizetype end = start < 0 ? -1 : answer.indexOf(QLatin1String(".jpg"), start + marker.size());
    if (end < 0)
        return;
    // The 4 keeps ".jpg" in the cut text, which the next step needs as the end mark of the number.
    const QString smallCover = answer.mid(start, end + 4 - start);
    const QString digits
        = digitsOnly(between(smallCover, QStringLiteral("_"), QStringLiteral(".jpg")).value_or(QString()));
    // Two digits are needed for the two folders; with fewer, the access to the last but one would
    // be out of range.
    if (digits.size() < 2)
        return;
    // The last digit comes first, then the one before it: number 10123456 lies in
    // "stor/6/5/STOR_10123456.jpg".
    const QUrl cover = VLSiteHosts::url(coverSite,
        QStringLiteral("/bilde/forside/images/stor/") + digits.back() + u'/' + digits.at(digits.size() - 2)
            + QStringLiteral("/STOR_") + digits + QStringLiteral(".jpg"));
    if (!cover.isValid() || cover.isEmpty())
        return;
    // The address is stored right away and doesn't wait for the image to load.
    storeText(VLAttributeKey::imageUrlLarge, cover.toString());
    queuePage(imagePage, cover);
}

// Turns the record's fields into attributes. Fields are asked for by their bare three-digit tag,
// so all indicator variants of a tag are read alike; where an indicator matters, it is read from
// inside the field.
void Norway::mapRecord(const VLMarcFieldTable &record)
{
    using namespace VLAttributeKey;
    const QString a = QStringLiteral("a");
    const QList<Field> titles = record.fields(QStringLiteral("245"));
    if (!titles.isEmpty()) {
        QString text = titles.first().value(a);
        // The blank is added only behind a title that has text, so "Vinter" and "roman" give
        // "Vinter roman" while a lone subtitle gets no blank in front.
        if (titles.first().contains(QStringLiteral("b"))) {
            if (containsNonWhitespace(text))
                text += u' ';
            text += titles.first().value(QStringLiteral("b"));
        }
        storeText(title, trimmedFlat(text));
    }

    QStringList names;
    for (const Field &field : record.fields({QStringLiteral("100"), QStringLiteral("700")})) {
        if (field.contains(a)) {
            // Only the first comma parts the names: "Smith, John, jr." is "John, jr. Smith".
            const QString name = reversedName(field.value(a), QString());
            if (containsNonWhitespace(name))
                names.append(name);
        }
    }
    storeList(authors, names);

    // The first field 082 that has an "a" is used, and its subfield "2" is appended: "839.82" and
    // "5" become "839.82 5".
    if (const std::optional<Field> dewey = record.firstWith(QStringLiteral("082"), a)) {
        QString text = dewey->value(a);
        if (dewey->contains(QStringLiteral("2"))) {
            if (containsNonWhitespace(text))
                text += u' ';
            text += dewey->value(QStringLiteral("2"));
        }
        storeText(deweyClassNumber, trimmedFlat(text));
    }

    // The callback supplies the second indicator, which this record keeps as an entry of the field
    // and not as part of its key.
    const QList<Field> publication = VLPublicationStatement::fields(record.fields(VLPublicationStatement::tag),
        record.fields(VLPublicationStatement::rdaTag),
        [](const Field &field) { return field.value(VLNorwegianMarcText::secondIndicatorKey); });
    storeText(
        publisher, trimmedFlat(VLPublicationStatement::subfield(publication, QStringLiteral("b")).value_or(QString())));
    if (const std::optional<QString> year = VLPublicationStatement::subfield(publication, QStringLiteral("c")))
        storeYearNumber(joinedDigitsValue(*year));
    // Reading starts at the first character of the extent, with no search for a digit beforehand.
    if (const std::optional<QString> extent = record.subfield(QStringLiteral("300"), a))
        storePageNumber(digitRunValue(*extent, 0));
    // Each bracket is dropped on its own, so "[Bergen]", "[Bergen" and "Bergen]" all give
    // "Bergen". The text is trimmed first, so that a blank at the start or end doesn't hide the
    // bracket.
    if (const std::optional<QString> place = VLPublicationStatement::subfield(publication, a))
        storeText(
            placePublished, trimmedFlat(withoutFinal(withoutLeading(stringByTrimmingWhitespace(*place), u'['), u']')));
    storeText(editionNumber, trimmedFlat(record.subfield(QStringLiteral("250"), a).value_or(QString())));

    // The first field with a non-blank "a" names the series, and the rest are ignored.
    for (const Field &field : record.fields({QStringLiteral("490"), QStringLiteral("440"), QStringLiteral("800")})) {
        if (containsNonWhitespace(field.value(a))) {
            storeText(series, trimmedFlat(field.value(a)));
            break;
        }
    }
    // The volume is read from field 490 alone, so a series named only in 440 or 800 brings no
    // volume with it.
    storeText(
        volumeNumber, trimmedFlat(record.subfield(QStringLiteral("490"), QStringLiteral("v")).value_or(QString())));

    // Field 008 holds the book's language in "c" and the original one in "d". They are read
    // independently, so a missing "d" isn't filled from "c"; a code without a known name becomes
    // an empty text.
    if (const std::optional<QString> code = record.subfield(QStringLiteral("008"), QStringLiteral("c")))
        storeText(language, languageName(stringByTrimmingWhitespace(*code)).value_or(QString()));
    if (const std::optional<QString> code = record.subfield(QStringLiteral("008"), QStringLiteral("d")))
        storeText(originalLanguage, languageName(stringByTrimmingWhitespace(*code)).value_or(QString()));
}
