#include "fetch/catalogues/VLNorwegianMarcText.h"

#include <QStringView>
#include <utility>

#include "foundation/StringCategory.h"

using namespace VLCategory;

const QString VLNorwegianMarcText::firstIndicatorKey = QStringLiteral("_indicator1");
const QString VLNorwegianMarcText::secondIndicatorKey = QStringLiteral("_indicator2");

namespace {

// "*", three characters of tag and two of indicators come before the subfields.
constexpr qsizetype subfieldsStart = 6;
constexpr qsizetype shortestLine = subfieldsStart + 1;

bool isTrimmedAway(QChar character)
{
    return character == u' ' || character == u'\t' || character == u'\r' || character == u'\n';
}

// A piece of a field line as it reads once its continuation lines are joined with blanks.
QString joined(QStringView piece)
{
    QString text = piece.toString();
    text.replace(u'\n', u' ');
    return text;
}

// A one-character piece, joined the same way.
QString joinedCode(QChar character)
{
    return VLMarcFieldTable::code(character == u'\n' ? QChar(u' ') : character);
}

void readLine(QStringView line, VLMarcFieldTable::Field &field)
{
    qsizetype start = subfieldsStart;
    while (start <= line.size()) {
        qsizetype end = line.indexOf(u'$', start);
        if (end < 0)
            end = line.size();
        // The code and at least one character; the text is kept as written.
        if (end - start >= 2)
            field.insert(joinedCode(line.at(start)), joined(line.mid(start + 1, end - start - 1)));
        start = end + 1;
    }
}

} // namespace

std::optional<VLMarcFieldTable> VLNorwegianMarcText::read(const QString &text)
{
    if (!containsNonWhitespace(text))
        return std::nullopt;
    const qsizetype open = text.indexOf(QLatin1String("<pre>"));
    if (open < 0)
        return std::nullopt;
    qsizetype begin = open + 5;
    qsizetype end = text.indexOf(QLatin1String("</pre>"), begin);
    if (end < 0)
        return std::nullopt;
    while (begin < end && isTrimmedAway(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedAway(text.at(end - 1)))
        --end;
    const QStringView block = QStringView(text).mid(begin, end - begin);

    VLMarcFieldTable table;
    qsizetype lineStart = 0;
    while (lineStart <= block.size()) {
        // A field line runs to the next line break that a "*" follows.
        qsizetype lineEnd = block.indexOf(u"\n*", lineStart);
        if (lineEnd < 0)
            lineEnd = block.size();
        const QStringView line = block.mid(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.size() < shortestLine || line.front() != u'*')
            continue;
        VLMarcFieldTable::Field field;
        readLine(line, field);
        if (field.isEmpty())
            continue;
        for (const auto &[position, key] : {std::pair {4, firstIndicatorKey}, std::pair {5, secondIndicatorKey}}) {
            const QString indicator = joinedCode(line.at(position));
            if (containsNonWhitespace(indicator))
                field.insert(key, indicator);
        }
        table.append(joined(line.mid(1, 3)), field);
    }
    return table;
}
