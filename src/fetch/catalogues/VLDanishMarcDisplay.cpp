#include "fetch/catalogues/VLDanishMarcDisplay.h"

#include <QStringView>

#include "foundation/StringCategory.h"

using namespace VLCategory;

const QString VLDanishMarcDisplay::indicatorKey = QStringLiteral("indicator");

namespace {

const QString tagCellStart = QStringLiteral("<p style=\"margin-left=10\">");
const QString valueCellStart = QStringLiteral("<td class=td3>");
const QString cellEnd = QStringLiteral("</td>");
// A piece of a value shorter than this is a subfield code with no text worth keeping.
constexpr qsizetype shortestSubfield = 3;

// The next occurrence of a marker at or after positions that only grow. An occurrence found once
// stays the answer until the position passes it, so that a page of many rows and a marker far
// behind them is searched once in all, not once per row.
class ForwardSearch
{
public:
    ForwardSearch(const QString &text, const QString &marker)
        : m_text(text)
        , m_marker(marker)
    {
    }

    // The position of the marker, or -1 when it does not occur at or after the position.
    qsizetype from(qsizetype position)
    {
        if (m_found == notSearched || (m_found >= 0 && m_found < position))
            m_found = m_text.indexOf(m_marker, position);
        return m_found;
    }

private:
    static constexpr qsizetype notSearched = -2;
    const QString &m_text;
    const QString &m_marker;
    qsizetype m_found = notSearched;
};

// The subfields of a value with "|"; none when every piece is too short.
void addSubfields(QStringView value, VLMarcFieldTable::Builder &builder)
{
    qsizetype start = 0;
    while (start <= value.size()) {
        qsizetype end = value.indexOf(u'|', start);
        if (end < 0)
            end = value.size();
        const QStringView piece = viewByTrimmingWhitespace(value.mid(start, end - start));
        if (piece.size() >= shortestSubfield)
            builder.addSubfield(piece.front(), viewByTrimmingWhitespace(piece.mid(1)));
        start = end + 1;
    }
}

} // namespace

std::optional<VLMarcFieldTable> VLDanishMarcDisplay::read(const QString &text)
{
    if (!containsNonWhitespace(text))
        return std::nullopt;
    VLMarcFieldTable::Builder builder(text);
    ForwardSearch tagCells(text, tagCellStart);
    ForwardSearch tagCellEnds(text, cellEnd);
    ForwardSearch valueCells(text, valueCellStart);
    ForwardSearch valueCellEnds(text, cellEnd);
    qsizetype rest = 0;
    while (true) {
        const qsizetype tagStart = tagCells.from(rest);
        if (tagStart < 0)
            break;
        const qsizetype tagTextStart = tagStart + tagCellStart.size();
        const qsizetype tagEnd = tagCellEnds.from(tagTextStart);
        if (tagEnd < 0)
            break;
        const QStringView tag = viewByTrimmingWhitespace(QStringView(text).mid(tagTextStart, tagEnd - tagTextStart));
        // The next row is looked for right after this tag, its own value cell included.
        rest = tagEnd;
        const qsizetype valueStart = valueCells.from(rest);
        if (valueStart < 0)
            break;
        const qsizetype valueTextStart = valueStart + valueCellStart.size();
        const qsizetype valueEnd = valueCellEnds.from(valueTextStart);
        if (valueEnd < 0)
            break;
        const QStringView value = QStringView(text).mid(valueTextStart, valueEnd - valueTextStart);
        if (value.contains(u'|'))
            addSubfields(value, builder);
        else
            builder.addSubfield(indicatorKey, viewByTrimmingWhitespace(value));
        builder.endField(tag);
    }
    return builder.table();
}
