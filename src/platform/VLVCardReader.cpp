/*
 * Turns the bytes of a vCard file into cards in one pass. The text is decoded and unfolded into
 * whole lines, a line is cut into name, parameters and still escaped value, and the value is
 * stored in the card open at that moment. BEGIN opens that card and END moves it to the result, so
 * the optional that holds it also records whether the reader stands inside a card. A structural
 * error gives up the whole file, finished cards included, while properties with other names are
 * passed over.
 */
#include "platform/VLVCardReader.h"

#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <utility>

namespace {

struct Parameter
{
    QString name; // upper case
    QStringList values; // lower case
};

struct ContentLine
{
    QString name; // upper case, without its group ("item1.EMAIL" is "EMAIL")
    QList<Parameter> parameters;
    QString value; // still escaped
};

constexpr QChar backslash = QLatin1Char('\\');
constexpr QChar doubleQuote = QLatin1Char('"');

// A line that starts with a space or a tab continues the one before it.
QStringList unfoldedLines(QString text)
{
    // CRLF goes first: were its two characters turned into newlines one by one, an empty line
    // would follow each line, and a folded continuation would be joined to that instead of to its
    // property.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!lines.isEmpty() && (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))))
            lines.last() += QStringView(line).mid(1);
        else
            lines.append(line);
    }
    return lines;
}

// Splits at separators that stand outside double quotes (parameter values may quote ';' and ':').
QStringList splitOutsideQuotes(const QString &text, QChar separator)
{
    // Starting with one empty part keeps last() valid and gives the result at least one part,
    // which parseContentLine() counts on when it takes the first.
    QStringList parts(QString {});
    bool quoted = false;
    for (const QChar c : text) {
        if (c == doubleQuote)
            quoted = !quoted;
        if (c == separator && !quoted)
            parts.append(QString());
        else
            parts.last().append(c);
    }
    return parts;
}

// Splits a value at separators not escaped by a backslash; the parts keep their escapes.
QStringList splitUnescaped(const QString &value, QChar separator)
{
    QStringList parts(QString {});
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // The pair is copied whole, so an escaped separator does not split: "a\,b,c" gives "a\,b"
        // and "c". The escapes have to survive because N is split twice, at semicolons and then at
        // commas.
        if (c == backslash && i + 1 < value.size()) {
            parts.last().append(c);
            parts.last().append(value[++i]);
        } else if (c == separator) {
            parts.append(QString());
        } else {
            parts.last().append(c);
        }
    }
    return parts;
}

// Runs on a part after it has been split off, since an unescaped comma could no longer be told
// from a separator. "\n" and "\N" become a line break, any other escaped character stands for
// itself, and a lone backslash at the end stays.
QString unescaped(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value[i];
        if (c == backslash && i + 1 < value.size()) {
            c = value[++i];
            if (c == QLatin1Char('n') || c == QLatin1Char('N'))
                c = QLatin1Char('\n');
        }
        text.append(c);
    }
    return text;
}

// The texts of a comma-separated list value, unescaped and trimmed, blank ones left out.
QStringList listValues(const QString &value)
{
    QStringList values;
    for (const QString &part : splitUnescaped(value, QLatin1Char(','))) {
        const QString text = unescaped(part).trimmed();
        if (!text.isEmpty())
            values.append(text);
    }
    return values;
}

// Cuts an unfolded line at its first colon outside quotes; nothing when there is none.
// "item1.EMAIL;type=HOME,pref:x" gives the name EMAIL, a TYPE parameter with the values "home" and
// "pref", and the value "x".
std::optional<ContentLine> parseContentLine(const QString &line)
{
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size() && colon < 0; ++i) {
        if (line[i] == doubleQuote)
            quoted = !quoted;
        else if (line[i] == QLatin1Char(':') && !quoted)
            colon = i;
    }
    if (colon < 0)
        return std::nullopt;
    QStringList head = splitOutsideQuotes(line.left(colon), QLatin1Char(';'));
    ContentLine result;
    const QString name = head.takeFirst().trimmed();
    result.name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
    for (const QString &text : std::as_const(head)) {
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        // vCard 2.1 writes bare types: "EMAIL;INTERNET;PREF:".
        Parameter parameter;
        parameter.name = equals < 0 ? QStringLiteral("TYPE") : text.left(equals).trimmed().toUpper();
        // With no equals sign the index is -1, so mid(0) takes the whole text as the type.
        QString values = text.mid(equals + 1);
        // The quotes go before the split at commas, so a quoted list such as TYPE="work,pref"
        // counts as two values.
        values.remove(doubleQuote);
        for (const QString &value : values.split(QLatin1Char(',')))
            parameter.values.append(value.trimmed().toLower());
        result.parameters.append(parameter);
    }
    result.value = line.mid(colon + 1);
    return result;
}

// vCard 4 ranks a value from 1 (most preferred) to 100; vCard 3 and 2.1 mark it with the type "pref".
int preferenceRank(const ContentLine &line)
{
    // One past the weakest vCard 4 rank, for a value with no mark of preference; the smallest rank
    // found wins.
    int rank = 101;
    for (const Parameter &parameter : line.parameters) {
        if (parameter.name == QLatin1String("PREF")) {
            bool isNumber = false;
            const int value = parameter.values.value(0).toInt(&isNumber);
            // A PREF parameter without a readable number counts as most preferred.
            rank = std::min(rank, isNumber ? value : 1);
        } else if (parameter.name == QLatin1String("TYPE") && parameter.values.contains(QLatin1String("pref"))) {
            rank = std::min(rank, 1);
        }
    }
    return rank;
}

// The open card with the rank of the address it holds so far, which later EMAIL lines are measured
// against.
struct CardBeingRead
{
    VLVCardReader::Card card;
    // Above the 101 of an unmarked address, so the first address that is not blank is taken even
    // without a preference.
    int emailRank = INT_MAX;
};

// Repeated CATEGORIES and MEMBER lines add up, while a repeated N, FN, UID, X-ABUID or KIND
// replaces what the earlier one set.
void takeProperty(const ContentLine &line, CardBeingRead &reading)
{
    VLVCardReader::Card &card = reading.card;
    if (line.name == QLatin1String("N")) {
        // Family names come first, given names second. value() yields an empty text for an absent
        // component, so a short N just leaves that name empty.
        const QStringList components = splitUnescaped(line.value, QLatin1Char(';'));
        card.lastName = listValues(components.value(0)).join(QLatin1Char(' '));
        card.firstName = listValues(components.value(1)).join(QLatin1Char(' '));
    } else if (line.name == QLatin1String("FN")) {
        card.formattedName = unescaped(line.value).trimmed();
    } else if (line.name == QLatin1String("EMAIL")) {
        const QString address = unescaped(line.value).trimmed();
        const int rank = preferenceRank(line);
        // Strictly less, so the first of equally ranked addresses stays: with ranks 101, 1 and 1
        // in file order, the second address is kept.
        if (!address.isEmpty() && rank < reading.emailRank) {
            card.primaryEmail = address;
            reading.emailRank = rank;
        }
    } else if (line.name == QLatin1String("CATEGORIES")) {
        card.categories.append(listValues(line.value));
    } else if (line.name == QLatin1String("UID")) {
        card.uid = unescaped(line.value).trimmed();
    } else if (line.name == QLatin1String("X-ABUID")) {
        card.addressBookUid = unescaped(line.value).trimmed();
    } else if (line.name == QLatin1String("KIND")) {
        card.kind = line.value.trimmed().toLower();
    } else if (line.name == QLatin1String("MEMBER")) {
        card.members.append(line.value.trimmed());
    }
}

bool namesVCard(const ContentLine &line)
{
    return line.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<QList<VLVCardReader::Card>> VLVCardReader::read(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    // Left in, the byte order mark would become part of the first property name, and BEGIN would
    // not be recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<Card> cards;
    std::optional<CardBeingRead> reading;
    for (const QString &line : unfoldedLines(text)) {
        // Blank lines are dropped before parsing, because outside a card a line without a colon
        // rejects the file.
        if (line.trimmed().isEmpty())
            continue;
        const auto content = parseContentLine(line);
        if (!content) {
            // A line that is no property (a broken quoted-printable value...) costs only itself.
            if (!reading)
                return std::nullopt;
            continue;
        }
        if (content->name == QLatin1String("BEGIN")) {
            if (reading || !namesVCard(*content))
                return std::nullopt;
            reading.emplace();
        } else if (content->name == QLatin1String("END")) {
            if (!reading || !namesVCard(*content))
                return std::nullopt;
            cards.append(reading->card);
            reading.reset();
        } else if (!reading) {
            return std::nullopt;
        } else {
            takeProperty(*content, *reading);
        }
    }
    // A file cut off before its last END is refused here, however many cards were complete.
    if (reading || cards.isEmpty())
        return std::nullopt;
    return cards;
}
