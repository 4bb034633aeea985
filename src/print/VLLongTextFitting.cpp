#include "print/VLLongTextFitting.h"

#include <algorithm>
#include <cmath>

#include "model/VLAttributeKeys.h"

namespace {

const QChar ellipsis(0x2026);

// Blanks inside a line: a cut never joins two lines.
bool isBlank(QChar character)
{
    return character == QLatin1Char(' ') || character == QLatin1Char('\t');
}

bool hasBlank(const QString &text)
{
    for (const QChar character : text) {
        if (isBlank(character))
            return true;
    }
    return false;
}

// Overflow ratios from which a pass cuts in proportion rather than by the word table.
constexpr double farBeyondTheBox = 4.0;

qsizetype wordCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (isBlank(text.at(at)) && at > 0 && !isBlank(text.at(at - 1)))
            ++count;
    }
    return count + 1;
}

// A text without blanks loses its end in proportion to the overflow, so that even a long one
// ends within a few passes.
void cutCharacters(QString &text, double ratio, int count)
{
    if (text.endsWith(ellipsis))
        text.chop(1);
    const double share = std::isfinite(ratio) && ratio > 1.0 ? 1.0 - 1.0 / ratio : 0.0;
    const qsizetype cut = std::max<qsizetype>(count, qsizetype(std::ceil(double(text.size()) * share)));
    text.chop(std::min(cut, text.size()));
    if (!text.isEmpty())
        text.append(ellipsis);
}

} // namespace

QString VLLongTextFitting::key(Entry entry)
{
    switch (entry) {
    case ProductDescription:
        return VLAttributeKey::productDescription;
    case Notes:
        return VLAttributeKey::notes;
    default:
        return VLAttributeKey::condition;
    }
}

QString VLLongTextFitting::titleKey(Entry entry)
{
    switch (entry) {
    case ProductDescription:
        return QStringLiteral("Description");
    case Notes:
        return QStringLiteral("Notes");
    default:
        return QStringLiteral("Condition");
    }
}

int VLLongTextFitting::wordsToCut(double ratio)
{
    if (ratio >= 2.0)
        return 20;
    if (ratio >= 1.5)
        return 10;
    if (ratio >= 1.1)
        return 5;
    return 1;
}

int VLLongTextFitting::entryToCut(const Texts &texts, bool *blank)
{
    int withBlank = -1;
    int longest = -1;
    for (int entry = 0; entry < EntryCount; ++entry) {
        const QString &text = texts.at(entry);
        if (text.isEmpty())
            continue;
        if (longest < 0 || text.size() > texts.at(longest).size())
            longest = entry;
        if (hasBlank(text) && (withBlank < 0 || text.size() > texts.at(withBlank).size()))
            withBlank = entry;
    }
    if (blank)
        *blank = withBlank >= 0;
    return withBlank >= 0 ? withBlank : longest;
}

int VLLongTextFitting::cutWords(QString &text, int count)
{
    int cut = 0;
    for (; cut < count; ++cut) {
        qsizetype at = text.size() - 1;
        while (at >= 0 && !isBlank(text.at(at)))
            --at;
        if (at < 0)
            break;
        text.truncate(at);
    }
    return cut;
}

int VLLongTextFitting::fit(Texts &texts, const QSizeF &box, const Measure &measure)
{
    int passes = 0;
    for (int pass = 0; pass < maximumPasses; ++pass) {
        const QSizeF used = measure(texts);
        if (box.height() >= used.height() && box.width() >= used.width())
            break;
        if (!(box.height() > 0.0))
            break;
        const double ratio = used.height() / box.height();
        int count = wordsToCut(ratio);
        bool blank = false;
        const int entry = entryToCut(texts, &blank);
        if (entry < 0)
            break;
        QString &text = texts[entry];
        if (blank) {
            // Far beyond the box, a long description would take hundreds of passes of twenty words,
            // each laying out every text again: the text first loses what lies beyond about twice
            // its share of the box, and the steps above finish the fitting.
            if (ratio >= farBeyondTheBox)
                count = std::max(count, int(double(wordCount(text)) * (1.0 - 2.0 / ratio)));
            cutWords(text, count);
            text.append(ellipsis);
        } else {
            cutCharacters(text, ratio, count);
        }
        ++passes;
    }
    return passes;
}
