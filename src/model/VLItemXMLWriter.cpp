/*
 * Builds XML text in a single string, m_body, which grows with each child added, so the order of
 * the calls is the order of the children. An adder tests its value where a test applies, lets
 * openingTag and line put the markup together, and appends the result. The list adders gather
 * their entry lines in a local string first and hand it to addEnclosedLines, which adds the tags
 * around it. Tag names go in exactly as given, so callers have to pass valid XML names.
 */
#include "model/VLItemXMLWriter.h"

#include "foundation/StringCategory.h"
#include "foundation/VLNumberFormatter.h"

namespace {

const QString childIndent(5, u' ');
const QString entryIndent(10, u' ');
const QString nameKey = QStringLiteral("name");
const QString roleKey = QStringLiteral("role");

// The variant has to hold a QString: a number or an invalid variant is refused, even where
// toString() could convert it.
bool isNonBlankText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && VLCategory::containsNonWhitespace(value.toString());
}

} // namespace

VLItemXMLWriter::VLItemXMLWriter(const QString &body)
    : m_body(body)
    , m_dateFormatter(QStringLiteral("MM-dd-yyyy"))
{
}

QString VLItemXMLWriter::escapedText(const QString &text)
{
    QString result;
    // Leaves an eighth of room for escapes, so 80 characters reserve 90; a result that needs more
    // still grows as usual.
    result.reserve(text.size() + text.size() / 8);
    // Stripping comes before the test for "]]": when a dropped character stood between "]]" and
    // ">", the three become neighbours and the ">" is still escaped. "a]]>b" gives "a]]&gt;b",
    // while "a>b" stays as it is.
    for (const QChar c : VLCategory::stringByStrippingNonXMLCharacters(text)) {
        if (c == u'&')
            result += QLatin1String("&amp;");
        else if (c == u'<')
            result += QLatin1String("&lt;");
        else if (c == u'>' && result.endsWith(QLatin1String("]]")))
            result += QLatin1String("&gt;");
        else
            result += c;
    }
    return result;
}

QString VLItemXMLWriter::escapedAttribute(const QString &text)
{
    // Quotes are replaced after the other escapes; the other way round, the "&" of "&quot;" would
    // itself become "&amp;".
    return escapedText(text).replace(u'"', QLatin1String("&quot;"));
}

QString VLItemXMLWriter::dateType(qint64 precision)
{
    if (precision == 1)
        return QStringLiteral("month");
    if (precision == 2)
        return QStringLiteral("year");
    return QStringLiteral("day");
}

QString VLItemXMLWriter::element(const QString &tag, const QString &body)
{
    // The body goes in as it stands, so it has to be escaped already and end in a line feed for
    // the closing tag to start its own line.
    return u'<' + tag + QLatin1String(">\n") + body + QLatin1String("</") + tag + QLatin1String(">\n");
}

QString VLItemXMLWriter::openingTag(const QString &tag, const QString &attribute, const QString &value)
{
    // An empty attribute name asks for the bare tag, and value is then ignored; an empty value
    // under a named attribute is still written.
    if (attribute.isEmpty())
        return u'<' + tag + u'>';
    return u'<' + tag + u' ' + attribute + QLatin1String("=\"") + escapedAttribute(value) + QLatin1String("\">");
}

// opening is a finished opening tag, while tag is the bare name for the closing one, so both have
// to name the same element. Content is not escaped here.
QString VLItemXMLWriter::line(const QString &indent, const QString &opening, const QString &tag, const QString &content)
{
    return indent + opening + content + QLatin1String("</") + tag + QLatin1String(">\n");
}

void VLItemXMLWriter::addEnclosedLines(const QString &listTag, const QString &lines)
{
    if (lines.isEmpty())
        return;
    m_body += childIndent + u'<' + listTag + QLatin1String(">\n") + lines + childIndent + QLatin1String("</") + listTag
        + QLatin1String(">\n");
}

void VLItemXMLWriter::addText(const QString &tag, const QVariant &value)
{
    if (isNonBlankText(value))
        m_body += line(childIndent, openingTag(tag, {}, {}), tag, escapedText(value.toString()));
}

void VLItemXMLWriter::addTrimmedText(const QString &tag, const QVariant &value)
{
    // Without this test a number would become text through toString() and then pass the check in
    // addText: 42 would be written as "42".
    if (isNonBlankText(value))
        addText(tag, VLCategory::stringByTrimmingWhitespace(value.toString()));
}

void VLItemXMLWriter::addInteger(const QString &tag, const QVariant &value)
{
    // Being valid is enough: a value that cannot be read as a number still gives a line, with the
    // 0 that toLongLong() returns.
    if (value.isValid())
        m_body += line(childIndent, openingTag(tag, {}, {}), tag, QString::number(value.toLongLong()));
}

void VLItemXMLWriter::addMoney(const QString &tag, const QVariant &amount, const QString &currencyCode)
{
    if (!amount.isValid())
        return;
    // The separators are the user's locale's at the time of writing.
    const VLNumberFormatter formatter(QStringLiteral("0.00"));
    // A null attribute name makes openingTag write the bare tag when there is no code.
    const QString attribute = currencyCode.isEmpty() ? QString() : QStringLiteral("currency");
    m_body += line(
        childIndent, openingTag(tag, attribute, currencyCode), tag, formatter.stringFromNumber(amount.toDouble()));
}

void VLItemXMLWriter::addDate(const QString &tag, const QDateTime &date, qint64 precision)
{
    if (date.isValid())
        m_body += line(childIndent, openingTag(tag, QStringLiteral("type"), dateType(precision)), tag,
            escapedText(m_dateFormatter.stringFromDate(date)));
}

void VLItemXMLWriter::addBoolean(const QString &tag, bool value)
{
    m_body += line(childIndent, openingTag(tag, {}, {}), tag, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void VLItemXMLWriter::addList(const QString &listTag, const QString &entryTag, const QStringList &entries)
{
    QString lines;
    // An empty entry gives an empty pair of tags and so keeps the list from being left out.
    for (const QString &entry : entries)
        lines += line(entryIndent, openingTag(entryTag, {}, {}), entryTag, escapedText(entry));
    addEnclosedLines(listTag, lines);
}

void VLItemXMLWriter::addNonBlankList(const QString &listTag, const QString &entryTag, const QStringList &entries)
{
    QStringList nonBlank;
    for (const QString &entry : entries) {
        if (VLCategory::containsNonWhitespace(entry))
            nonBlank.append(entry);
    }
    addList(listTag, entryTag, nonBlank);
}

void VLItemXMLWriter::addRoleList(const QString &listTag, const QString &entryTag, const QVariantList &roleDictionaries,
    const QHash<QString, QString> &roleWords)
{
    QString lines;
    for (const QVariant &element : roleDictionaries) {
        // An element that cannot be read as a map gives an empty one, so its name is invalid and
        // the entry is skipped below.
        const QVariantMap entry = element.toMap();
        const QVariant name = entry.value(nameKey);
        if (!isNonBlankText(name))
            continue;
        const QVariant role = entry.value(roleKey);
        QString opening = openingTag(entryTag, {}, {});
        // With the words {"a": "b"}, the role "a" is written as "b", but "A" or "a " finds no word
        // and is written as it is.
        if (isNonBlankText(role))
            opening = openingTag(entryTag, roleKey, roleWords.value(role.toString(), role.toString()));
        lines += line(entryIndent, opening, entryTag, escapedText(name.toString()));
    }
    addEnclosedLines(listTag, lines);
}
