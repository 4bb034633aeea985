/*
 * Reads a MARC XML record into fields grouped by tag, then maps them to the requested attributes.
 * The constructor does all the parsing; after it the field table is only read. The mapping draws
 * on small lookups: stringsForTag joins chosen subfields of each field under a tag, and subjects,
 * authors, ISBN, publication and languages each add their own rules of choice on top. Values found
 * to be missing or blank are left out of the dictionary.
 */
#include "fetch/catalogues/VLXMLParserLOC.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "fetch/catalogues/VLCatalogueFetcher.h"
#include "fetch/catalogues/VLPublicationStatement.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

namespace {

const QString dataFieldName = QStringLiteral("datafield");
const QString controlFieldName = QStringLiteral("controlfield");
const QString subfieldName = QStringLiteral("subfield");
// Where a field keeps its second indicator, beside its one-letter subfield codes.
const QString secondIndicatorKey = QStringLiteral("ind2");

} // namespace

VLXMLParserLOC::VLXMLParserLOC(const QByteArray &bytes)
{
    // The reader keeps its limit on entity expansion, so a record cannot swell itself.
    QXmlStreamReader reader(bytes);
    // Unset outside a field and inside one without a tag attribute, which makes the branches below
    // pass over such a field's content.
    std::optional<QString> tag; // of the field being read
    Field field;
    QString code; // of the subfield being read; empty between subfields
    QString text;
    // On malformed XML the reader reports its end, so the fields completed before the error remain
    // and the one being read is dropped.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The name comes without its namespace prefix, so "marc:datafield" matches as well as
            // "datafield".
            const QStringView name = reader.name();
            if (name == dataFieldName || name == controlFieldName) {
                const QStringView fieldTag = reader.attributes().value(QLatin1String("tag"));
                if (fieldTag.isNull()) {
                    tag.reset();
                    code.clear();
                    break;
                }
                tag = fieldTag.toString();
                // One Field object serves for every field in turn; without this, subfields of the
                // previous one would leak into the next.
                field.clear();
                if (const QStringView indicator = reader.attributes().value(QLatin1String("ind2")); !indicator.isNull())
                    field.insert(secondIndicatorKey, indicator.toString());
                // A control field has no subfields, so its text is collected under its own tag as
                // if that were a code: field 008 keeps its text under "008", where
                // fixedFieldLanguage looks for it.
                code = name == controlFieldName ? *tag : QString();
                text.clear();
            } else if (name == subfieldName && tag) {
                code = reader.attributes().value(QLatin1String("code")).toString();
                text.clear();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // The text of one element may come in several pieces, hence the appending. Blanks
            // between subfields are skipped because the code is empty there.
            if (tag && !code.isEmpty())
                text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QStringView name = reader.name();
            const bool fieldEnds = name == dataFieldName || name == controlFieldName;
            // The end of a control field closes its text here too. For a data field the code was
            // already cleared by its last subfield.
            if (tag && !code.isEmpty() && (name == subfieldName || fieldEnds)) {
                const QString trimmed = VLCategory::stringByTrimmingWhitespace(text);
                // A blank subfield is not stored, so later lookups treat it as absent and go on to
                // the next field that has the code.
                if (VLCategory::containsNonWhitespace(trimmed))
                    field.insert(code, trimmed);
                code.clear();
                text.clear();
            }
            if (tag && fieldEnds) {
                m_fields[*tag].append(field);
                tag.reset();
            }
            break;
        }
        default:
            break;
        }
    }
}

void VLXMLParserLOC::read(const QByteArray &bytes, QVariantMap &dict, const QStringList &requestedKeys)
{
    VLXMLParserLOC(bytes).map(dict, requestedKeys);
}

QString VLXMLParserLOC::cleanISBN(const QString &text)
{
    QString result;
    // Upper case comes first so that a final "x" is kept: "0-394-52923-x" becomes "039452923X".
    // The length is not checked here.
    for (const QChar character : text.toUpper()) {
        if ((character >= u'0' && character <= u'9') || character == u'X')
            result.append(character);
    }
    return result;
}

QString VLXMLParserLOC::isbnOfSubfield(const QString &text)
{
    // The ISBN runs up to its qualifier: "0914378287 (v. 1)", "0-394-52923-x (pbk. : alk. paper)".
    const QString trimmed = VLCategory::stringByTrimmingWhitespace(text);
    // The text is cut at the first other character before it is cleaned; otherwise the 1 of
    // "0914378287 (v. 1)" would be joined to the number as an eleventh digit.
    qsizetype end = 0;
    while (end < trimmed.size()
        && ((trimmed.at(end) >= u'0' && trimmed.at(end) <= u'9') || trimmed.at(end) == u'-'
            || trimmed.at(end).toUpper() == u'X'))
        ++end;
    const QString isbn = cleanISBN(trimmed.left(end));
    // Ten characters, of which only the last may be X, or thirteen digits. The check digit is not
    // computed.
    static const QRegularExpression wellFormed(QStringLiteral("^(?:[0-9]{9}[0-9X]|[0-9]{13})$"));
    return wellFormed.match(isbn).hasMatch() ? isbn : QString();
}

QString VLXMLParserLOC::withoutEachFinalMark(const QString &text, const QString &marks)
{
    QString result = text;
    // Each mark is tried once, on what the one before it left, so the order of the marks can
    // change the result.
    for (const QChar mark : marks)
        result = VLCatalogueFetcher::withoutFinalMark(result, mark);
    return result;
}

QStringList VLXMLParserLOC::stringsForTag(const QString &tag, const QStringList &codes) const
{
    QStringList strings;
    for (const Field &field : m_fields.value(tag)) {
        QStringList parts;
        // The parts follow the order of the codes asked for, not that of the record. A field with
        // none of them adds no entry, so positions in the result do not match those of the fields.
        for (const QString &code : codes) {
            const auto part = field.constFind(code);
            if (part != field.cend())
                parts.append(*part);
        }
        if (!parts.isEmpty())
            strings.append(parts.join(u' '));
    }
    return strings;
}

std::optional<QString> VLXMLParserLOC::stringForTag(const QString &tag, const QStringList &codes) const
{
    // This is the first field that has at least one of the codes, which need not be the first
    // under the tag.
    const QStringList strings = stringsForTag(tag, codes);
    return strings.isEmpty() ? std::nullopt : std::optional<QString>(strings.first());
}

std::optional<QString> VLXMLParserLOC::firstCleaned(
    const QList<std::pair<const char *, const char *>> &candidates, const QString &finalMarks) const
{
    // The order of the candidates is their preference. One that is missing, or empty once its
    // final marks are gone, gives way to the next; only the first text of each is considered.
    for (const auto &[tag, code] : candidates) {
        const std::optional<QString> text = stringForTag(QLatin1String(tag), {QLatin1String(code)});
        if (!text)
            continue;
        const QString cleaned = withoutEachFinalMark(*text, finalMarks);
        if (!cleaned.isEmpty())
            return cleaned;
    }
    return std::nullopt;
}

QStringList VLXMLParserLOC::subjects() const
{
    static const QStringList codes = {"a", "d", "q", "t", "v", "x", "y", "z"};
    QStringList subjects;
    // The set only answers whether a heading was met; the list keeps the order of first
    // appearance, by tag and then by field.
    QSet<QString> seen;
    for (const QString &tag : VLCatalogueFetcher::subjectTags()) {
        for (const QString &heading : stringsForTag(tag, codes)) {
            // Compared without the final full stop, so that two headings that differ by it only
            // do not both remain.
            const QString subject = VLCatalogueFetcher::withoutFinalMark(heading, QStringLiteral("."));
            if (!subject.isEmpty() && !seen.contains(subject)) {
                seen.insert(subject);
                subjects.append(subject);
            }
        }
    }
    return subjects;
}

QStringList VLXMLParserLOC::authorNames() const
{
    QStringList authors;
    // The main entry (100) goes ahead of the added ones (700), which fixes the order of the
    // authors.
    for (const char *tag : {"100", "700"}) {
        for (const QString &heading : stringsForTag(QLatin1String(tag), {QStringLiteral("a")})) {
            const QString name = VLCatalogueFetcher::reversedName(heading, QStringLiteral(","));
            if (VLCategory::containsNonWhitespace(name))
                authors.append(name);
        }
    }
    return authors;
}

QString VLXMLParserLOC::firstIsbn() const
{
    // Fields whose text does not begin with a well-formed ISBN are passed over, so a later 020 can
    // still supply one.
    for (const QString &text : stringsForTag(QStringLiteral("020"), {QStringLiteral("a")})) {
        const QString isbn = isbnOfSubfield(text);
        if (!isbn.isEmpty())
            return isbn;
    }
    return {};
}

std::optional<QString> VLXMLParserLOC::publicationText(const QString &code) const
{
    // A record with any 260 is read from there alone: if its 260 fields lack the code, the result
    // is nothing, and the 264 fields are not tried.
    if (m_fields.contains(VLPublicationStatement::tag))
        return stringForTag(VLPublicationStatement::tag, {code});
    for (const Field &field : m_fields.value(VLPublicationStatement::rdaTag)) {
        if (VLPublicationStatement::isPublication(field.value(secondIndicatorKey)) && field.contains(code))
            return field.value(code);
    }
    return std::nullopt;
}

std::optional<QString> VLXMLParserLOC::fixedFieldLanguage() const
{
    const QString tag = QStringLiteral("008");
    for (const Field &field : m_fields.value(tag)) {
        // The language code stands at positions 35 to 37 of the 40 characters, whatever stands
        // next to it; the reader trims the field's last two, which are often blank.
        const QString text = field.value(tag);
        // Positions 35 to 37 need at least 38 characters; a shorter field is passed over instead
        // of giving a partial code.
        if (text.size() < 38)
            continue;
        if (const std::optional<QString> name = VLCatalogueFetcher::languageName(text.mid(35, 3)))
            return name;
    }
    return std::nullopt;
}

std::optional<QString> VLXMLParserLOC::originalLanguageName() const
{
    // A code without a known language name does not end the search; the next 041 field with an "h"
    // is tried.
    for (const QString &code : stringsForTag(QStringLiteral("041"), {QStringLiteral("h")})) {
        if (const std::optional<QString> name = VLCatalogueFetcher::languageName(code))
            return name;
    }
    return std::nullopt;
}

// The bare names such as title, isbn and pages are attribute keys from the namespace opened below.
// Every attribute is checked against the requested keys before it is written, apart from the
// date's flag, which follows the date.
void VLXMLParserLOC::map(QVariantMap &dict, const QStringList &requestedKeys) const
{
    using namespace VLAttributeKey;
    // Takes an optional so that a lookup can be passed straight in; a missing or blank text leaves
    // the entry as it was.
    const auto store = [&](const QString &key, const std::optional<QString> &text) {
        if (text && requestedKeys.contains(key) && VLCategory::containsNonWhitespace(*text))
            dict.insert(key, *text);
    };
    const auto storeList = [&](const QString &key, const QStringList &texts) {
        if (!texts.isEmpty() && requestedKeys.contains(key))
            dict.insert(key, texts);
    };
    const auto cleaned = [](const std::optional<QString> &text, const QString &finalMarks) -> std::optional<QString> {
        return text ? std::optional<QString>(withoutEachFinalMark(*text, finalMarks)) : std::nullopt;
    };

    const auto withoutEnd = [](const std::optional<QString> &text) -> std::optional<QString> {
        return text ? std::optional<QString>(VLCatalogueFetcher::withoutEndPunctuation(*text)) : std::nullopt;
    };
    const QString a = QStringLiteral("a");

    store(lccn, stringForTag(QStringLiteral("010"), {a}));
    store(isbn, firstIsbn());
    storeList(locSubjects, subjects());
    storeList(authors, authorNames());
    // Title and remainder are joined before the end punctuation is looked at, so a mark between
    // them, as in "Title : remainder", no longer stands at the end.
    store(title, withoutEnd(stringForTag(QStringLiteral("245"), {a, QStringLiteral("b")})));
    // Subfield 2 is the edition of the classification and follows the number after a blank:
    // "813.54" and "20" are stored as "813.54 20".
    store(deweyClassNumber, stringForTag(QStringLiteral("082"), {a, QStringLiteral("2")}));
    store(publisher, withoutEnd(publicationText(QStringLiteral("b"))));
    store(placePublished, withoutEnd(publicationText(a)));
    store(locClassification, stringForTag(QStringLiteral("050"), {a, QStringLiteral("b")}));
    store(language, fixedFieldLanguage());
    store(originalLanguage, originalLanguageName());
    if (requestedKeys.contains(datePublished)) {
        // A record without a date passes an empty text on; the date and its flag are written
        // together, or neither is.
        const QString dateText = publicationText(QStringLiteral("c")).value_or(QString());
        if (const std::optional<QDateTime> date = VLCatalogueFetcher::publicationDate(dateText)) {
            dict.insert(datePublished, *date);
            dict.insert(datePublishedBitFlag, 2);
        }
    }
    if (requestedKeys.contains(pages)) {
        if (const std::optional<int> count
            = VLCatalogueFetcher::pageCount(stringForTag(QStringLiteral("300"), {a}).value_or(QString())))
            dict.insert(pages, *count);
    }
    store(volumeNumber, firstCleaned({{"490", "v"}, {"800", "v"}}, QStringLiteral(".")));
    // The series statement (490, then 440) is preferred to the added entries, and among those the
    // titles in "t" come before the "a" subfields.
    store(series,
        firstCleaned({{"490", "a"}, {"440", "a"}, {"800", "t"}, {"830", "t"}, {"800", "a"}, {"830", "a"}},
            QStringLiteral(":;")));
    // Should nothing be left after the mark is removed, store drops the blank text.
    store(editionNumber, cleaned(stringForTag(QStringLiteral("250"), {a}), QStringLiteral("/")));
}
