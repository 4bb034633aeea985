#include "window/VLQuickSearch.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/VLCodeFormatter.h"
#include "model/VLItem.h"

namespace {

const QString bookCodePrefix = QStringLiteral("978");
// Enough items that taking a chunk costs little beside reading it, few enough that a chunk begun
// last ends soon.
constexpr std::size_t itemsPerChunk = 2048;
constexpr std::size_t maximumThreads = 8;

bool holdsSurrogate(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar unit) { return unit.isSurrogate(); });
}

} // namespace

QString VLQuickSearch::searchedText(const QString &term, bool *converted)
{
    if (converted)
        *converted = false;
    if (!VLCodeFormatter::isValidEAN(term, bookCodePrefix))
        return term;
    const QString isbn = VLCodeFormatter::isbnFromEAN(term);
    if (isbn.isEmpty())
        return term;
    if (converted)
        *converted = true;
    return isbn;
}

QString VLQuickSearch::foldedText(const VLItem &item)
{
    QStringList parts;
    for (const QString &key : item.indexKeysSingle()) {
        const QVariant value = item.value(key);
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            parts.append(value.toString().normalized(QString::NormalizationForm_C));
    }
    for (const QString &key : item.indexKeysMultiple()) {
        const QStringList entries = item.value(key).toStringList();
        if (!entries.isEmpty())
            parts.append(entries.join(u' ').normalized(QString::NormalizationForm_C));
    }
    return parts.join(valueSeparator);
}

QString VLQuickSearch::caseFolded(QStringView text)
{
    // A comparison ignoring case folds a unit outside a surrogate pair on its own, into a unit
    // outside any pair, and a pair's low half into a whole character: so a term without halves of
    // pairs can meet only units folded on their own, and never the halves kept here.
    QString folded(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (const QChar unit : text) {
        const char16_t code = unit.unicode();
        if (code < 0x80)
            *out++ = code >= u'A' && code <= u'Z' ? char16_t(code + (u'a' - u'A')) : code;
        else
            *out++ = unit.isSurrogate() ? code : char16_t(QChar::toCaseFolded(char32_t(code)));
    }
    return folded;
}

bool VLQuickSearch::holds(QStringView text, QStringView term)
{
    const qsizetype length = term.size();
    if (length == 0)
        return true;
    const qsizetype lastStart = text.size() - length;
    if (lastStart < 0)
        return false;
    const char16_t *haystack = text.utf16();
    const char16_t *needle = term.utf16();
    // The first and last units are compared before this.
    const auto middleMatches = [&](qsizetype start) {
        return length <= 2
            || std::memcmp(haystack + start + 1, needle + 1, std::size_t(length - 2) * sizeof(char16_t)) == 0;
    };
    qsizetype start = 0;
#if defined(__SSE2__)
    // Eight starts at a time: those whose first and last units both match are compared in full.
    const __m128i first = _mm_set1_epi16(short(needle[0]));
    const __m128i last = _mm_set1_epi16(short(needle[length - 1]));
    for (; start + 7 <= lastStart; start += 8) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + start));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + start + length - 1));
        auto candidates
            = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(heads, first), _mm_cmpeq_epi16(tails, last))));
        while (candidates) {
            // Two bits a unit.
            if (middleMatches(start + std::countr_zero(candidates) / 2))
                return true;
            candidates &= candidates - 1;
            candidates &= candidates - 1;
        }
    }
#endif
    for (; start <= lastStart; ++start) {
        if (haystack[start] == needle[0] && haystack[start + length - 1] == needle[length - 1] && middleMatches(start))
            return true;
    }
    return false;
}

void VLQuickSearch::search(const QString &text, const std::function<QStringList()> &scope, const ItemLookup &itemForOid)
{
    const QString term = text.toLower();
    if (term.isEmpty()) {
        clear();
        return;
    }
    m_usingSearch = true;
    bool converted = false;
    const QString searched = searchedText(term, &converted);
    const bool narrowing
        = term.size() >= 2 && term.size() == m_searchString.size() + 1 && term.startsWith(m_searchString) && !converted;
    const QString composed = searched.normalized(QString::NormalizationForm_C);
    // A term holding the separator could span two values, and one holding half of a surrogate pair
    // is compared by the pair around it: the items' own test answers those.
    const bool usesTexts = !composed.contains(valueSeparator) && !holdsSurrogate(composed);
    const QString folded = usesTexts ? caseFolded(composed) : QString();
    m_searchString = searched;
    if (usesTexts && !narrowing) {
        takeScope(scope(), itemForOid);
        takeHits(scopePositionsHolding(folded, nullptr));
        return;
    }
    if (usesTexts && m_hitsHavePositions) {
        takeHits(scopePositionsHolding(folded, &m_hitPositions));
        return;
    }
    const QStringList candidates = narrowing ? m_searchedItemOids : scope();
    m_searchedItemOids.clear();
    m_hitPositions.clear();
    m_hitsHavePositions = false;
    for (const QString &oid : candidates) {
        const VLItem *item = itemForOid(oid);
        if (!item)
            continue;
        if (usesTexts ? holds(textOf(oid, *item), folded) : item->containsString(searched))
            m_searchedItemOids.append(oid);
    }
}

QStringList &VLQuickSearch::searchedItemOidsForWriting()
{
    m_hitsHavePositions = false;
    return m_searchedItemOids;
}

QStringView VLQuickSearch::textOf(const QString &oid, const VLItem &item)
{
    if (const auto place = m_scopePlaces.constFind(oid); place != m_scopePlaces.cend())
        return scopeText(std::size_t(*place));
    auto text = m_foldedTexts.constFind(oid);
    if (text == m_foldedTexts.cend())
        text = m_foldedTexts.insert(oid, caseFolded(foldedText(item)));
    return *text;
}

QStringView VLQuickSearch::scopeText(std::size_t place) const
{
    return QStringView(m_scopeTexts).sliced(m_scopeStarts[place], m_scopeStarts[place + 1] - m_scopeStarts[place]);
}

void VLQuickSearch::takeScope(const QStringList &oids, const ItemLookup &itemForOid)
{
    if (!m_scopeStarts.empty() && oids == m_scopeOids)
        return;
    // Places in the last scope name nothing in this one.
    m_hitsHavePositions = false;
    // Each text comes from the last block, from the texts kept apart (leaving them) or from its item.
    const auto count = std::size_t(oids.size());
    std::vector<QStringView> texts(count);
    QList<QString> taken;
    taken.reserve(oids.size());
    QHash<QString, int> places;
    places.reserve(oids.size());
    std::vector<char> known(count, 0);
    for (std::size_t index = 0; index < count; ++index) {
        const QString &oid = oids.at(qsizetype(index));
        const VLItem *item = itemForOid(oid);
        if (!item)
            continue;
        known[index] = 1;
        if (const auto earlier = places.constFind(oid); earlier != places.cend()) {
            texts[index] = texts[std::size_t(*earlier)];
            continue;
        }
        places.insert(oid, int(index));
        if (const auto last = m_scopePlaces.constFind(oid); last != m_scopePlaces.cend()) {
            texts[index] = scopeText(std::size_t(*last));
        } else {
            const auto kept = m_foldedTexts.find(oid);
            taken.append(kept != m_foldedTexts.end() ? std::move(*kept) : caseFolded(foldedText(*item)));
            if (kept != m_foldedTexts.end())
                m_foldedTexts.erase(kept);
            texts[index] = taken.last();
        }
    }
    std::vector<qsizetype> starts(count + 1, 0);
    for (std::size_t index = 0; index < count; ++index)
        starts[index + 1] = starts[index] + texts[index].size();
    QString block(starts.back(), Qt::Uninitialized);
    for (std::size_t index = 0; index < count; ++index)
        std::copy(texts[index].begin(), texts[index].end(), block.data() + starts[index]);
    // The last scope's texts that this one does not hold are kept apart.
    for (auto last = m_scopePlaces.cbegin(); last != m_scopePlaces.cend(); ++last) {
        if (!places.contains(last.key()))
            m_foldedTexts.insert(last.key(), scopeText(std::size_t(last.value())).toString());
    }
    m_scopeOids = oids;
    m_scopeTexts = std::move(block);
    m_scopeStarts = std::move(starts);
    m_scopeKnown = std::move(known);
    m_scopePlaces = std::move(places);
}

std::vector<int> VLQuickSearch::scopePositionsHolding(const QString &term, const std::vector<int> *candidates) const
{
    // The candidates are read in chunks that whoever is free takes next: this thread and a few of
    // the pool's. This thread waits only for chunks already begun, never for a helper the system has
    // not started yet, which on a busy machine can take longer than the whole scan. The texts are
    // only read meanwhile.
    struct Scan
    {
        std::atomic<std::size_t> next = 0;
        std::atomic<std::size_t> finished = 0;
        std::size_t chunks = 0;
        std::vector<std::vector<int>> found;
    };
    const std::size_t count = candidates ? candidates->size() : m_scopeKnown.size();
    const auto scan = std::make_shared<Scan>();
    scan->chunks = (count + itemsPerChunk - 1) / itemsPerChunk;
    scan->found.resize(scan->chunks);
    const auto work = [this, scan, count, candidates, term] {
        for (std::size_t chunk = scan->next++; chunk < scan->chunks; chunk = scan->next++) {
            std::vector<int> &found = scan->found[chunk];
            for (std::size_t index = chunk * itemsPerChunk, end = std::min(count, index + itemsPerChunk); index < end;
                 ++index) {
                const int position = candidates ? (*candidates)[index] : int(index);
                const auto place = std::size_t(position);
                if (m_scopeKnown[place] && holds(scopeText(place), term))
                    found.push_back(position);
            }
            if (++scan->finished == scan->chunks)
                scan->finished.notify_all();
        }
    };
    const std::size_t helpers = scan->chunks > 1 ? std::min(scan->chunks, maximumThreads) - 1 : 0;
    for (std::size_t helper = 0; helper < helpers; ++helper)
        QThreadPool::globalInstance()->start(work);
    work();
    for (std::size_t finished = scan->finished; finished < scan->chunks; finished = scan->finished)
        scan->finished.wait(finished);
    std::vector<int> positions;
    for (const std::vector<int> &part : scan->found)
        positions.insert(positions.end(), part.begin(), part.end());
    return positions;
}

void VLQuickSearch::takeHits(std::vector<int> positions)
{
    // A letter more or less often leaves the hits as they were: their oids are not copied again.
    if (m_hitsHavePositions && positions == m_hitPositions)
        return;
    m_hitPositions = std::move(positions);
    m_hitsHavePositions = true;
    m_searchedItemOids.clear();
    m_searchedItemOids.reserve(qsizetype(m_hitPositions.size()));
    for (const int position : m_hitPositions)
        m_searchedItemOids.append(m_scopeOids.at(position));
}

void VLQuickSearch::forgetTexts()
{
    m_foldedTexts.clear();
    m_scopePlaces.clear();
    m_scopeOids.clear();
    m_scopeTexts.clear();
    m_scopeStarts.clear();
    m_scopeKnown.clear();
    m_hitsHavePositions = false;
}

void VLQuickSearch::clear()
{
    m_usingSearch = false;
    m_searchString.clear();
    m_searchedItemOids.clear();
    m_hitPositions.clear();
    m_hitsHavePositions = false;
}
