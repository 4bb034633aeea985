/*
 * Reads an LM export, an XML document, into import records and a list of borrowers with their
 * loans. Both count() and read() go through parse(), which walks the document once and yields
 * either all it gathered or a message, never a part. read() then hands each item to RecordBuilder,
 * which turns the item's attributes into entries of a record and adds the cover found by its uuid.
 * Which elements are items depends on the element name configured for the item type.
 */
#include "import/readers/VLImportLMExport.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include "foundation/StringCategory.h"
#include "foundation/VLDatePattern.h"
#include "import/readers/VLImportRecordValues.h"
#include "import/VLImportSourceLocations.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLRichTextReader.h"

const QString VLImportLMExport::uuidKey = QStringLiteral("_uuid");

namespace {

using Record = VLImportRecord;
namespace Values = VLImportRecordValues;

const QString coverSuffix = QStringLiteral(".jpg");
// Day before month: "05-03-2011" is 5 March 2011. Purchase, publication and due dates are all read
// this way.
const QString datePattern = QStringLiteral("dd-MM-yyyy");
// Durations and numbers of discs from 1 to this are taken; anything else is a mistake.
constexpr qlonglong highestCount = 99999;

QString sourceValue(const char *key)
{
    return VLImportSourceLocations::value(QStringLiteral("LM"), QString::fromLatin1(key));
}

QString elementName(const QString &itemType)
{
    // An item type without an "element" entry gives an empty name, which count() and read() take
    // as having no items.
    return VLImportSourceLocations::kind(QStringLiteral("LM"), itemType).value(QStringLiteral("element")).toString();
}

// An item element as the document holds it.
struct Element
{
    QXmlStreamAttributes attributes;
    // Unset means the child element has not been met, which differs from an empty text: parse()
    // uses it to let the first one win, even if that one is empty.
    std::optional<QString> description;
    std::optional<QString> notes;
};

struct Document
{
    // Raised by the first "items" section, even an empty one, after which later sections of that
    // name are passed over.
    bool hasItems = false;
    QList<Element> items;
    QList<VLImportLMExport::Borrower> borrowers;
};

// Without a document, the failure says why; with one, the failure is empty.
struct Parsed
{
    std::optional<Document> document;
    QString failure;
};

QString cannotRead(const QString &path, const QString &reason)
{
    // Both values go in through one arg() call, so a "%1" or "%2" that happens to stand in the
    // path or the reason is not taken for a placeholder.
    return VLLocalizedString(QStringLiteral("The file “%1” cannot be read: %2."))
        .arg(QDir::toNativeSeparators(path), reason);
}

// The text of the element just started, its children's included, as readElementText() gives it, but
// read without recursion: a hostile export may nest elements hundreds of thousands deep.
QString elementText(QXmlStreamReader &xml)
{
    QString text;
    // Counts the elements still open, starting with the one the caller has just met. For
    // "<notes>a<b>c</b>d</notes>" it runs 1, 2, 1, 0 and the text is "acd".
    qint64 open = 1;
    // An XML error also ends the loop, with only part of the text read; parse() then finds the
    // error and drops the document.
    while (open > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++open;
            break;
        case QXmlStreamReader::EndElement:
            --open;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            text += xml.text();
            break;
        default:
            break;
        }
    }
    return text;
}

// The whole document, read as the program wrote it: the root may have any name, and of "items" and
// "borrowers" only the first counts.
Parsed parse(const QString &path, const QString &itemElement)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, cannotRead(path, VLLocalizedString(QStringLiteral("it is missing or cannot be opened")))};
    QXmlStreamReader xml(file.readAll());
    file.close();

    const VLDatePattern dates(datePattern);
    Document document;
    enum class Section { None, Items, Borrowers } section = Section::None;
    bool seenBorrowers = false;
    Element *item = nullptr;
    VLImportLMExport::Borrower *borrower = nullptr;
    // The level of the element at hand: the root is 1, a section 2, an item or borrower 3, their
    // children 4. It is raised before a start is looked at and lowered after an end is, so both
    // cases see the element's own level.
    qint64 depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        // The declaration comes before the root element, so the file is refused before any item is
        // read and no entity it declares can expand into the texts.
        case QXmlStreamReader::DTD:
            return {std::nullopt,
                cannotRead(path, VLLocalizedString(QStringLiteral("it declares a document type, which is not read")))};
        case QXmlStreamReader::StartElement: {
            ++depth;
            // A view into the reader, not a copy: it must not be used once elementText() has read
            // on.
            const QStringView name = xml.qualifiedName();
            if (depth == 2) {
                if (name == u"items" && !document.hasItems) {
                    document.hasItems = true;
                    section = Section::Items;
                } else if (name == u"borrowers" && !seenBorrowers) {
                    seenBorrowers = true;
                    section = Section::Borrowers;
                }
            } else if (depth == 3 && section == Section::Items && name == itemElement) {
                document.items.append({xml.attributes(), std::nullopt, std::nullopt});
                // Points into the list, whose elements may move at the next append. The pointer is
                // therefore cleared at the item's end and set anew after each append.
                item = &document.items.last();
            } else if (depth == 3 && section == Section::Borrowers && name == u"borrower") {
                VLImportLMExport::Borrower entry;
                if (xml.attributes().hasAttribute(QStringLiteral("id")))
                    entry.id = xml.attributes().value(QStringLiteral("id")).toString();
                document.borrowers.append(entry);
                borrower = &document.borrowers.last();
            } else if (depth == 4 && item && (name == u"description" || name == u"notes")) {
                std::optional<QString> &text = name == u"description" ? item->description : item->notes;
                // A second description or second notes is still read through to its end, but its
                // text is dropped.
                const bool first = !text;
                // Reading the text takes the element's end too.
                const QString content = elementText(xml);
                // The end never reaches the EndElement case below. Without this step the level
                // would stay at 4, and the item's next child would count as 5 and be passed over.
                --depth;
                if (first)
                    text = content;
            } else if (depth == 4 && borrower && name == u"loan") {
                const QXmlStreamAttributes attributes = xml.attributes();
                // A loan without a mediaID is left out; one without a dueDate is kept with its
                // date unset.
                if (attributes.hasAttribute(QStringLiteral("mediaID"))) {
                    VLImportLMExport::Loan loan {attributes.value(QStringLiteral("mediaID")).toString(), {}};
                    if (attributes.hasAttribute(QStringLiteral("dueDate"))) {
                        loan.dueDate = dates.dateFromString(attributes.value(QStringLiteral("dueDate")).toString());
                    }
                    borrower->loans.append(loan);
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (depth == 2)
                section = Section::None;
            if (depth == 3) {
                // The branches for level 4 go by these pointers and not by the section. If one
                // stayed set, the children of some other element at level 3 would be added to the
                // item or borrower before it.
                item = nullptr;
                borrower = nullptr;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    // The loop ends on an error just as it does at the end of the document, so only this check
    // tells the two apart. Whatever was gathered by then is discarded.
    if (xml.hasError()) {
        return {std::nullopt,
            cannotRead(path,
                VLLocalizedString(QStringLiteral("it is no well-formed XML (line %1: %2)"))
                    .arg(xml.lineNumber())
                    .arg(xml.errorString()))};
    }
    return {std::move(document), {}};
}

// Gives at least one entry, an empty text for an empty value, so a caller may take the first
// without a check.
QStringList lines(const QString &value)
{
    return value.split(u'\n');
}

// Adds to the list already under the key instead of replacing it: the author and illustrator
// attributes share one key, and either may come first.
void appendRoles(QVariantMap &record, const QString &key, const QString &value, const QString &role)
{
    QVariantList roles = record.value(key).toList();
    roles += Values::roleDictionaries(lines(value), role);
    record.insert(key, roles);
}

// A count from 1 to 99999; nothing otherwise.
std::optional<int> smallCount(const QString &value)
{
    // The range is checked on the wide number before it is narrowed to int, so 100000 is refused,
    // not cut down, and so is 0.
    const qlonglong count = VLCategory::integerValue(value);
    if (count < 1 || count > highestCount)
        return std::nullopt;
    return int(count);
}

// Building a record changes nothing in the builder, so one builder serves all the items of an
// export.
class RecordBuilder
{
public:
    RecordBuilder(const QString &coversFolder, const VLDatePattern &dates)
        : m_coversFolder(coversFolder)
        , m_dates(dates)
    {
    }

    Record build(const Element &element) const
    {
        QVariantMap record {{VLAttributeKey::copies, 1}};
        if (element.description) {
            // When no plain text can be made of the description, the record gets no entry for it,
            // not an empty one.
            if (const std::optional<QString> text = VLRichTextReader::plainText(element.description->toUtf8()))
                record.insert(VLAttributeKey::productDescription, VLCategory::stringByTrimmingWhitespace(*text));
        }
        if (element.notes)
            record.insert(VLAttributeKey::notes, VLCategory::stringByTrimmingWhitespace(*element.notes));
        QString coverPath;
        // The attributes come in the order in which the export wrote them, so the handling of one
        // must not count on another having been taken before it.
        for (const QXmlStreamAttribute &attribute : element.attributes) {
            const QString value = attribute.value().toString();
            if (attribute.qualifiedName() == u"uuid") {
                record.insert(VLImportLMExport::uuidKey, value);
                coverPath = Values::coverPath(m_coversFolder, value, coverSuffix);
            } else {
                take(record, attribute.qualifiedName(), value);
            }
        }
        // For an item without a uuid the path is still empty here. The type is set only when the
        // cover has data.
        VLImportCover cover = Values::readCover(coverPath);
        if (!cover.data.isEmpty())
            cover.type = QStringLiteral("JPEG");
        return {record, cover};
    }

private:
    // The date and its flag go in together or not at all; a value that gives no valid date leaves
    // the record as it was.
    void date(QVariantMap &record, const QString &value, const QString &key, const QString &flagKey) const
    {
        const QDateTime date = m_dates.dateFromString(value);
        if (!date.isValid())
            return;
        record.insert(key, date);
        record.insert(flagKey, 0);
    }

    static void price(QVariantMap &record, const QString &value, const QString &amountKey, const QString &currencyKey)
    {
        // Amount and currency are likewise written as a pair, so there is no amount without its
        // currency entry.
        if (const std::optional<Values::Price> price = Values::price(value)) {
            record.insert(amountKey, price->amount);
            record.insert(currencyKey, price->currency);
        }
    }

    void take(QVariantMap &record, QStringView name, const QString &value) const
    {
        namespace Key = VLAttributeKey;
        if (name == u"title") {
            // The full title wins in either order: if it came first, this test keeps it, and if it
            // comes later, it overwrites the plain title.
            if (!record.contains(Key::title))
                record.insert(Key::title, value);
        } else if (name == u"fullTitle") {
            record.insert(Key::title, value);
        } else if (name == u"aspect") {
            record.insert(Key::format, value);
        } else if (name == u"condition") {
            record.insert(Key::condition, value);
        } else if (name == u"language") {
            record.insert(Key::language, value);
        } else if (name == u"location") {
            record.insert(Key::location, value);
        } else if (name == u"rating") {
            record.insert(Key::rating, Values::leadingInteger(value));
        } else if (name == u"series") {
            record.insert(Key::series, value);
        } else if (name == u"genre") {
            // "Fantasy\nHumour" gives the genre "Fantasy" and the keywords "Fantasy" and "Humour";
            // the first line serves as both.
            const QStringList parts = lines(value);
            record.insert(Key::genre, parts.first());
            record.insert(Key::keywords, parts);
        } else if (name == u"purchaseDate") {
            date(record, value, Key::dateObtained, Key::dateObtainedBitFlag);
            // Only this attribute sets the date obtained, so finding it here means the purchase
            // date was valid. An unreadable date does not mark the item as owned.
            if (record.contains(Key::dateObtained))
                record.insert(Key::ownedFlag, true);
        } else if (name == u"hasExperienced") {
            record.insert(Key::usedFlag, Values::leadingInteger(value) != 0);
        } else if (name == u"signed") {
            record.insert(Key::signedFlag, Values::leadingInteger(value) != 0);
        } else if (name == u"country") {
            // Compared in capitals, so "gb" is looked up as "GB"; a code that is not among the
            // item's locales is left out.
            if (const QString code = value.toUpper(); VLItem::locales().contains(code))
                record.insert(Key::locale, code);
        } else if (name == u"price") {
            price(record, value, Key::price, Key::priceLocale);
        } else if (name == u"paid") {
            price(record, value, Key::pricePaid, Key::pricePaidLocale);
        } else if (name == u"published") {
            date(record, value, Key::datePublished, Key::datePublishedBitFlag);
        } else if (name == u"asin") {
            record.insert(Key::isbn, value);
            record.insert(Key::asin, value);
        } else if (name == u"upc") {
            // Drops a single leading zero, which turns a 13-digit code into its 12-digit form:
            // "0012345678905" becomes "012345678905". A lone "0" stays as it is.
            record.insert(Key::upc, value.startsWith(u'0') && value.size() >= 2 ? value.mid(1) : value);
        } else if (name == u"publisher") {
            // The builder is not told the item type, so the value is stored under each of the
            // three keys it may stand for.
            for (const QString &key : {Key::publisher, Key::label, Key::studio})
                record.insert(key, value);
        } else if (name == u"edition") {
            record.insert(Key::editionNumber, value);
        } else if (name == u"pages") {
            record.insert(Key::pages, Values::leadingInteger(value));
        } else if (name == u"author") {
            appendRoles(record, Key::authorRoleDicts, value, QString());
        } else if (name == u"illustrator") {
            appendRoles(record, Key::authorRoleDicts, value, QStringLiteral("ill."));
        } else if (name == u"artist") {
            record.insert(Key::artists, lines(value));
        } else if (name == u"tracklisting") {
            record.insert(Key::tracks, lines(value));
        } else if (name == u"director") {
            record.insert(Key::directors, lines(value));
        } else if (name == u"mpaarating") {
            record.insert(Key::audienceRating, value);
        } else if (name == u"minutes") {
            if (const std::optional<int> minutes = smallCount(value))
                record.insert(Key::duration, *minutes);
        } else if (name == u"mediacount") {
            if (const std::optional<int> media = smallCount(value))
                record.insert(Key::numberOfMedia, *media);
        } else if (name == u"stars") {
            appendRoles(record, Key::actorRoleDicts, value, QString());
        }
    }

    QString m_coversFolder;
    // A reference, so the pattern must outlive the builder; in read() it is declared ahead of it.
    const VLDatePattern &m_dates;
};

} // namespace

QString VLImportLMExport::exportPath(const QString &exportFolder)
{
    return QDir(exportFolder).filePath(sourceValue("exportName"));
}

std::optional<qint64> VLImportLMExport::count(const QString &path, const QString &itemType, QString *failure)
{
    const QString element = elementName(itemType);
    const Parsed parsed = parse(path, element);
    if (failure)
        *failure = parsed.failure;
    if (!parsed.document)
        return std::nullopt;
    // The document has been parsed even when the type has no element name, so a broken export is
    // still reported through the failure.
    return element.isEmpty() ? 0 : parsed.document->items.size();
}

VLImportLMExport::Reading VLImportLMExport::read(const QString &exportFolder, const QString &itemType)
{
    Reading reading;
    const QString element = elementName(itemType);
    // Here, unlike in count(), the file is not even opened for such a type, and the empty result
    // carries no failure.
    if (element.isEmpty())
        return reading;
    Parsed parsed = parse(exportPath(exportFolder), element);
    if (!parsed.document) {
        reading.records.failure = parsed.failure;
        return reading;
    }
    // Without an item of the library's kind nothing is imported, not even loans.
    if (parsed.document->items.isEmpty())
        return reading;
    const VLDatePattern dates(datePattern);
    const RecordBuilder builder(
        QDir(exportFolder).filePath(sourceValue("imagesFolderName") + u'/' + sourceValue("coversFolderName")), dates);
    for (const Element &item : std::as_const(parsed.document->items))
        reading.records.records.append(builder.build(item));
    reading.borrowers = std::move(parsed.document->borrowers);
    return reading;
}
