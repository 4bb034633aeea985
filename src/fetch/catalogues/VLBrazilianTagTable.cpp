#include "fetch/catalogues/VLBrazilianTagTable.h"

#include "foundation/StringCategory.h"

using namespace VLCategory;

const QString VLBrazilianTagTable::wholeTextKey = QStringLiteral("indicator");
const QString VLBrazilianTagTable::indicatorsKey = QStringLiteral("_indicators");

namespace {

const QString tagStart = QStringLiteral("<TH NOWRAP ALIGN=RIGHT VALIGN=TOP><font size=2>");
const QString tagEnd = QStringLiteral("</font>");
const QString fieldStart = QStringLiteral("<TD><font size=2 >");
const QString highlightedFieldStart = QStringLiteral("<font size=2 color=red>");
const QString fieldEnd = QStringLiteral("</TD>");

// Finds the markers of data cells from ever later positions; a marker found once is not sought
// again until the reading has passed it, so a page of many tags is read in one pass.
class CellFinder
{
public:
    explicit CellFinder(const QString &page)
        : m_page(page)
    {
    }

    // The text of the data cell that follows the position: the nearer of a plain and a
    // highlighted cell, so that a highlighted field never takes the text of a plain one below it.
    std::optional<QString> cellAfter(qsizetype from)
    {
        qsizetype start = -1;
        for (int kind = 0; kind < 2; ++kind) {
            const QString &opening = kind == 0 ? fieldStart : highlightedFieldStart;
            const qsizetype at = next(m_openings[kind], opening, from);
            if (at >= 0 && (start < 0 || at + opening.size() < start))
                start = at + opening.size();
        }
        if (start < 0)
            return std::nullopt;
        const qsizetype end = next(m_end, fieldEnd, start);
        if (end < 0)
            return std::nullopt;
        return m_page.mid(start, end - start);
    }

private:
    // The first occurrence of the marker at or after the position; the cache holds the last one
    // found (or -2 once there is none left).
    qsizetype next(qsizetype &cache, const QString &marker, qsizetype from) const
    {
        if (cache == -2)
            return -1;
        if (cache < from) {
            cache = m_page.indexOf(marker, from);
            if (cache < 0) {
                cache = -2;
                return -1;
            }
        }
        return cache;
    }

    const QString &m_page;
    qsizetype m_openings[2] = {-1, -1};
    qsizetype m_end = -1;
};

VLBrazilianTagTable::Field fieldOf(const QString &tag, const QString &cell, VLBrazilianTagTable::Indicators indicators)
{
    QString text = stringByTrimmingWhitespace(cell).replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // The fixed-length data keeps its character positions.
    if (tag != QLatin1String("008"))
        text = flattenHTML(text);
    if (!text.contains(u'|'))
        return {{VLBrazilianTagTable::wholeTextKey, text}};
    VLBrazilianTagTable::Field field;
    for (const QString &piece : text.split(u'|')) {
        const QString trimmed = stringByTrimmingWhitespace(piece);
        if (trimmed.size() >= 3)
            field.insert(trimmed.left(1), stringByTrimmingWhitespace(trimmed.mid(1)));
    }
    if (indicators == VLBrazilianTagTable::Indicators::Kept && !field.isEmpty())
        field.insert(VLBrazilianTagTable::indicatorsKey, stringByTrimmingWhitespace(text.left(text.indexOf(u'|'))));
    return field;
}

} // namespace

std::optional<VLBrazilianTagTable::Table> VLBrazilianTagTable::read(const QString &page, Indicators indicators)
{
    if (!containsNonWhitespace(page))
        return std::nullopt;
    Table table;
    CellFinder cells(page);
    qsizetype position = 0;
    while (true) {
        const qsizetype start = page.indexOf(tagStart, position);
        if (start < 0)
            break;
        const qsizetype textStart = start + tagStart.size();
        const qsizetype end = page.indexOf(tagEnd, textStart);
        if (end < 0)
            break;
        const QString tag = stringByTrimmingWhitespace(page.mid(textStart, end - textStart));
        const std::optional<QString> cell = cells.cellAfter(end);
        if (!cell)
            break;
        const Field field = fieldOf(tag, *cell, indicators);
        if (!field.isEmpty())
            table[tag].append(field);
        position = end;
    }
    return table;
}
