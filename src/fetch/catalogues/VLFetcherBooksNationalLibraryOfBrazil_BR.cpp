/*
 * Searches the catalogue by EAN, with the ISBN as a second try, and reads the book's attributes
 * from the record's display by tags. readSearchPage looks for the link to that display and queues
 * it; when an EAN search shows none, it queues the ISBN search instead. VLBrazilianTagTable turns
 * the display into a table of fields by tag, and readTagTable picks the attributes from it. The
 * helpers above it return an empty result for a missing tag or subfield, so an incomplete record
 * needs no special care.
 */
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfBrazil_BR.h"

#include "fetch/catalogues/VLPublicationStatement.h"
#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;
using Table = VLBrazilianTagTable::Table;
using Field = VLBrazilianTagTable::Field;

const QString VLFetcherBooksNationalLibraryOfBrazil_BR::eanSearchPage = QStringLiteral("page1a");
const QString VLFetcherBooksNationalLibraryOfBrazil_BR::isbnSearchPage = QStringLiteral("page1b");
const QString VLFetcherBooksNationalLibraryOfBrazil_BR::tagPage = QStringLiteral("page2");

namespace {

// How far before its "&disp=tags" the link of the tag display may begin.
constexpr qsizetype linkWindow = 80;

const QList<Field> &fieldsOf(const Table &table, const char *tag)
{
    // The empty list is static because a reference to it is returned. A list that was found
    // belongs to the table, so the result must not be used after the table is gone or changed.
    static const QList<Field> none;
    const auto fields = table.constFind(QLatin1String(tag));
    return fields == table.cend() ? none : *fields;
}

// The subfield of the first of the fields that has it: that field decides, even when its text
// gives nothing.
std::optional<QString> firstSubfield(const QList<Field> &fields, const char *code)
{
    for (const Field &field : fields) {
        const auto text = field.constFind(QLatin1String(code));
        if (text != field.cend())
            return *text;
    }
    return std::nullopt;
}

std::optional<QString> firstSubfield(const Table &table, const char *tag, const char *code)
{
    return firstSubfield(fieldsOf(table, tag), code);
}

// The value of the first run of decimal digits in the text, when it lies within the bounds.
std::optional<int> firstNumber(const QString &text, int largest)
{
    qsizetype start = 0;
    while (start < text.size() && !(text.at(start) >= u'0' && text.at(start) <= u'9'))
        ++start;
    // Takes at most ten digits. toInt gives 0 for an empty run and for a number too large for an
    // int, so both fail the lower bound: "[2004?]" gives 2004, while "s.d." gives nothing.
    qsizetype end = start;
    while (end < text.size() && end - start < 10 && text.at(end) >= u'0' && text.at(end) <= u'9')
        ++end;
    const int value = text.mid(start, end - start).toInt();
    if (value < 1 || value > largest)
        return std::nullopt;
    return value;
}

QString withoutLastCharacter(const QString &text, QChar character)
{
    // Removes a single character and does not trim, so a mark followed by a blank stays; callers
    // trim the result afterwards.
    return text.endsWith(character) ? text.left(text.size() - 1) : text;
}

// "Assis, Machado de," reads "Machado de Assis"; "Silva, J." keeps the point of its initial.
QString nameOfHeading(const QString &heading)
{
    const qsizetype comma = heading.indexOf(u',');
    if (comma < 0)
        return flattenHTML(heading);
    QString forenames = stringByTrimmingWhitespace(heading.mid(comma + 1));
    if (!forenames.isEmpty()) {
        // A final point goes unless a capital stands before it: "Silva, Maria." loses its point,
        // "Silva, J. M." keeps it.
        if (forenames.endsWith(u','))
            forenames.chop(1);
        else if (forenames.endsWith(u'.') && !(forenames.size() >= 2 && forenames.at(forenames.size() - 2).isUpper()))
            forenames.chop(1);
        // The blank is added just when there are forenames, so the heading "Assis," reads "Assis"
        // without a blank in front.
        forenames += u' ';
    }
    return flattenHTML(forenames + stringByTrimmingWhitespace(heading.left(comma)));
}

} // namespace

VLFetcherBooksNationalLibraryOfBrazil_BR::VLFetcherBooksNationalLibraryOfBrazil_BR(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &VLFetcherBooksNationalLibraryOfBrazil_BR::catalogue()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksNationalLibraryOfBrazil_BR"),
        QStringLiteral("Books_BR_NationalLibrary"), QStringLiteral("CatalogueBRNationalLibrary"),
        QStringLiteral("NationalLibraryOfBrazil"), QStringLiteral("BR"), QStringLiteral("National Library of Brazil"),
        {deweyClassNumber, editionNumber, series, volumeNumber, language, originalLanguage}};
    return identity;
}

QUrl VLFetcherBooksNationalLibraryOfBrazil_BR::searchUrl(const QString &code) const
{
    // Sends the fields of the search form with ARG10, the ISBN, as the one filled search term; the
    // others stay empty. The code is percent-encoded so that it cannot add parameters of its own.
    return siteUrl(QStringLiteral("/scripts/odwp032k.dll?t=fs&pr=livros_pr&db=livros&use0=pn&ARG0=&BOOL0=AND"
                                  "&use1=cn&ARG1=&BOOL1=AND&use2=mn&ARG2=&BOOL2=AND&use3=ti&ARG3=&BOOL3=AND"
                                  "&use4=sh&ARG4=&BOOL4=AND&use5=pb&ARG5=&BOOL5=AND&use6=py&ARG6=&BOOL6=AND"
                                  "&use7=cy&ARG7=&BOOL7=AND&use8=st&ARG8=&BOOL8=AND&use9=dc&ARG9=&BOOL9=AND"
                                  "&use10=isbn&ARG10=")
        + QString::fromLatin1(QUrl::toPercentEncoding(code))
        + QStringLiteral("&BOOL10=AND&TIME1YES=T1Y&TIME1=&TIMERYES=TRY&TIME2=&TIME3=&LANGYES=LANGY&LANG=---"
                         "&MATYES=MATY&MAT=-&BLEVYES=BLEVY&BLEV=-&WORDYES=WORDY&WORDS="));
}

QString VLFetcherBooksNationalLibraryOfBrazil_BR::searchedIsbn() const
{
    return VLCodeFormatter::isbnFromFormattedISBN(processedISBN().value_or(QString()));
}

void VLFetcherBooksNationalLibraryOfBrazil_BR::startFetchingWithDictionary(const QVariantMap &)
{
    // Without an ISBN there is nothing to search for, even if an EAN could be had; the start is
    // then made with an empty address.
    if (searchedIsbn().isEmpty()) {
        startWithPage(eanSearchPage, QUrl());
        return;
    }
    // A 979 ISBN is its own EAN; only a ten-character ISBN gets the 978 prefix.
    if (const std::optional<QString> ean = processedEAN())
        startWithPage(eanSearchPage, searchUrl(*ean));
    else
        startWithPage(isbnSearchPage, searchUrl(searchedIsbn()));
}

void VLFetcherBooksNationalLibraryOfBrazil_BR::readPageOfKey(
    const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == eanSearchPage || fetchKey == isbnSearchPage) {
        readSearchPage(fetchKey, bytes);
    } else if (fetchKey == tagPage) {
        // The indicators are kept because readTagTable needs them to choose among the publication
        // fields.
        if (const std::optional<QString> page = stringFromWebData(bytes)) {
            if (const std::optional<Table> table
                = VLBrazilianTagTable::read(*page, VLBrazilianTagTable::Indicators::Kept))
                readTagTable(*table);
        }
    }
}

void VLFetcherBooksNationalLibraryOfBrazil_BR::readSearchPage(
    const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    // Stays empty both when the page cannot be read and when it shows no tag display. After an EAN
    // search either case leads on to the search by ISBN; after an ISBN search it ends the fetch.
    std::optional<QString> link;
    if (const std::optional<QString> page = stringFromWebData(bytes)) {
        // The marker stands inside the link that is wanted, so the start of the link is looked for
        // shortly before it: with the marker at 5000 the window opens at 4920, which leaves the
        // page's earlier links out. Near the top of the page the window starts at 0.
        const qsizetype marker = page->indexOf(QLatin1String("&disp=tags"));
        if (marker >= 0)
            link = between(page->mid(std::max<qsizetype>(0, marker - linkWindow)), QStringLiteral("<a href=\""),
                QStringLiteral("\">"));
    }
    // The link is a path on the catalogue: whatever it holds, it may not lead to another host.
    const QUrl url = link ? siteUrl(*link) : QUrl();
    if (url.isValid() && !url.isEmpty() && VLSiteHosts::isHostOfSite(url.host(), identity().site)) {
        queuePage(tagPage, url);
    } else if (fetchKey == eanSearchPage && processedEAN() != searchedIsbn()) {
        // A 979 ISBN was its own EAN: its second search would be the first one again.
        const QUrl isbnSearch = searchUrl(searchedIsbn());
        if (isbnSearch.isValid() && !isbnSearch.isEmpty())
            queuePage(isbnSearchPage, isbnSearch);
    }
}

void VLFetcherBooksNationalLibraryOfBrazil_BR::readTagTable(const Table &table)
{
    using namespace VLAttributeKey;

    if (isRequested(title) && !fieldsOf(table, "245").isEmpty()) {
        // The title comes from the first 245 field alone, and the check above makes first() valid.
        const Field &field = fieldsOf(table, "245").first();
        QString text;
        if (field.contains(QStringLiteral("a"))) {
            text = field.value(QStringLiteral("a"));
            if (text.endsWith(u'/'))
                text = stringByTrimmingWhitespace(text.chopped(1));
        }
        // Title and subtitle are joined by one colon, whether or not the title brought its own:
        // "Dom Casmurro :" with "romance /" gives "Dom Casmurro : romance", and so does "Dom
        // Casmurro" without the colon.
        if (field.contains(QStringLiteral("b"))) {
            if (!text.isEmpty())
                text += text.endsWith(u':') ? QStringLiteral(" ") : QStringLiteral(" : ");
            text = withoutLastCharacter(text + field.value(QStringLiteral("b")), u'/');
        }
        storeText(title, stringByTrimmingWhitespace(text));
    }

    if (isRequested(authors)) {
        QStringList names;
        // The order of the tags puts the main author before the other contributors; unlike the
        // title, each field of both tags is read.
        for (const char *tag : {"100", "700"}) {
            for (const Field &field : fieldsOf(table, tag)) {
                const auto heading = field.constFind(QStringLiteral("a"));
                if (heading == field.cend())
                    continue;
                const QString name = nameOfHeading(*heading);
                if (containsNonWhitespace(name))
                    names.append(name);
            }
        }
        storeList(authors, names);
    }

    if (isRequested(deweyClassNumber)) {
        // Takes the first field that yields any text, the number followed by the edition of the
        // scheme: a "869.3" and 2 "20" give "869.3 20".
        QString number;
        for (const Field &field : fieldsOf(table, "082")) {
            if (!field.contains(QStringLiteral("a")))
                continue;
            number += field.value(QStringLiteral("a"));
            if (field.contains(QStringLiteral("2")))
                number += u' ' + field.value(QStringLiteral("2"));
            if (containsNonWhitespace(number))
                break;
        }
        storeText(deweyClassNumber, stringByTrimmingWhitespace(number));
    }

    // The indicators of the fields guide the choice between 260 and 264. Publisher, date and place
    // are read from the resulting list, but each from the first field that has its subfield.
    const QList<Field> publication = VLPublicationStatement::fields(fieldsOf(table, "260"), fieldsOf(table, "264"),
        [](const Field &field) { return field.value(VLBrazilianTagTable::indicatorsKey); });
    if (const std::optional<QString> name = firstSubfield(publication, "b"))
        storeText(publisher, stringByTrimmingWhitespace(withoutLastCharacter(*name, u',')));
    if (isRequested(datePublished)) {
        if (const std::optional<QString> date = firstSubfield(publication, "c")) {
            // The first number in the text counts as the year, so "c1998, 2001" gives 1998. A
            // number above 9999 stores neither the date nor its flag.
            if (const std::optional<int> year = firstNumber(*date, 9999)) {
                dict().insert(datePublished, VLCategory::dateInMiddleOfYear(VLCategory::gregorianCalendar(), *year));
                dict().insert(datePublishedBitFlag, 2);
            }
        }
    }
    if (isRequested(pages)) {
        if (const std::optional<QString> extent = firstSubfield(table, "300", "a")) {
            // Roman numerals are passed over: "xii, 350 p." gives 350.
            if (const std::optional<int> count = firstNumber(*extent, 99999))
                dict().insert(pages, *count);
        }
    }
    // The colon belongs to the record's punctuation, not to the place: "Recife :" gives "Recife".
    if (const std::optional<QString> place = firstSubfield(publication, "a"))
        storeText(placePublished, stringByTrimmingWhitespace(withoutLastCharacter(*place, u':')));
    if (const std::optional<QString> edition = firstSubfield(table, "250", "a"))
        storeText(editionNumber, stringByTrimmingWhitespace(withoutLastCharacter(*edition, u'-')));

    if (isRequested(series)) {
        // The series may stand in brackets that open before the name and close after the volume,
        // so "(Biblioteca ;" gives "Biblioteca". The loop goes on while the name is blank, so what
        // an earlier field leaves in it adds nothing visible.
        QString name;
        for (const Field &field : fieldsOf(table, "440")) {
            name = withoutFinalMark(name + field.value(QStringLiteral("a")), QStringLiteral(";.)"));
            if (name.startsWith(u'('))
                name.remove(0, 1);
            if (containsNonWhitespace(name))
                break;
        }
        storeText(series, stringByTrimmingWhitespace(name));
    }
    for (const Field &field : fieldsOf(table, "440")) {
        // The closing bracket of the series ends up here: "12)" gives "12". A field without v
        // gives an empty text and the next one is tried.
        const QString volume = stringByTrimmingWhitespace(withoutLastCharacter(field.value(QStringLiteral("v")), u')'));
        if (!volume.isEmpty()) {
            storeText(volumeNumber, volume);
            break;
        }
    }

    std::optional<QString> languageFound;
    // The first code with a known name wins, so an unknown code in one field does not hide a good
    // one in the next.
    for (const Field &field : fieldsOf(table, "041")) {
        languageFound = languageName(field.value(QStringLiteral("a")));
        if (languageFound)
            break;
    }
    // Falls back on the fixed field when no 041 field gave a language. The code takes the
    // characters 35 to 37, so a text shorter than 38 is skipped.
    for (qsizetype index = 0; !languageFound && index < fieldsOf(table, "008").size(); ++index) {
        const QString fixed = fieldsOf(table, "008").at(index).value(VLBrazilianTagTable::wholeTextKey);
        if (fixed.size() >= 38)
            languageFound = languageName(fixed.mid(35, 3));
    }
    if (languageFound)
        storeText(language, *languageFound);

    // Records that a code was given at all, known or not. An unknown code thus leaves the original
    // language unset rather than letting the book's own language take its place.
    bool originalGiven = false;
    for (const Field &field : fieldsOf(table, "041")) {
        const auto code = field.constFind(QStringLiteral("h"));
        if (code == field.cend())
            continue;
        originalGiven = true;
        if (const std::optional<QString> name = languageName(*code)) {
            storeText(originalLanguage, *name);
            break;
        }
    }
    // Reads the language back from the dictionary, so this step has to come after the language was
    // stored above; without a stored language nothing is added.
    if (!originalGiven && dict().contains(language))
        storeText(originalLanguage, dict().value(language).toString());
}
