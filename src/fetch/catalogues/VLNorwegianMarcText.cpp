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

// A line break inside a field line joins its continuation with a blank.
QChar joined(QChar character)
{
    return character == u'\n' ? QChar(u' ') : character;
}

void readLine(QStringView line, VLMarcFieldTable::Builder &builder)
{
    qsizetype start = subfieldsStart;
    while (start <= line.size()) {
        qsizetype end = line.indexOf(u'$', start);
        if (end < 0)
            end = line.size();
        // The code and at least one character; the text is kept as written.
        if (end - start >= 2)
            builder.addJoinedSubfield(joined(line.at(start)), line.mid(start + 1, end - start - 1));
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

    VLMarcFieldTable::Builder builder(text);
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
        readLine(line, builder);
        if (!builder.hasSubfields())
            continue;
        for (const auto &[position, key] : {std::pair {4, &firstIndicatorKey}, std::pair {5, &secondIndicatorKey}}) {
            // A line break reads as a blank, which is no indicator. The character is looked at in
            // place: a text made of it would cost an allocation for every field.
            const QChar indicator = line.at(position);
            if (containsNonWhitespace(QString::fromRawData(&indicator, 1)))
                builder.addSubfield(*key, line.mid(position, 1));
        }
        const QStringView tag = line.mid(1, 3);
        if (tag.contains(u'\n')) {
            QString joinedTag = tag.toString();
            joinedTag.replace(u'\n', u' ');
            builder.endField(joinedTag);
        } else {
            builder.endField(tag);
        }
    }
    return builder.table();
}
