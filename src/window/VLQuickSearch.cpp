#include "window/VLQuickSearch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/VLCodeFormatter.h"
#include "foundation/VLParallelRuns.h"
#include "foundation/VLSharedTexts.h"
#include "model/VLItem.h"

namespace {

const QString bookCodePrefix = QStringLiteral("978");
// Enough items that taking a chunk costs little beside reading it, few enough that a chunk begun
// last ends soon.
constexpr std::size_t itemsPerChunk = 2048;
constexpr std::size_t maximumThreads = 8;
// How many places ahead of the one tested the values held apart are asked for.
constexpr std::size_t prefetchDistance = 8;
// Enough for the letters of a term typed and deleted again.
constexpr std::size_t earlierSearchesKept = 16;

bool holdsSurrogate(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar unit) { return unit.isSurrogate(); });
}

// Whether the text's units are two bytes each.
bool isWide(QAnyStringView text)
{
    return text.visit([](auto view) { return std::is_same_v<decltype(view), QStringView>; });
}

bool fitsInBytes(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar unit) { return unit.unicode() <= 0xFF; });
}

char foldedAscii(char unit)
{
    return unit >= 'A' && unit <= 'Z' ? char(unit + ('a' - 'A')) : unit;
}

// Whether the units from the haystack hold the needle's, of one or two bytes a unit; with
// `foldAscii`, the haystack's bytes are ASCII and its letters are folded as they are compared.
template <bool foldAscii = false, typename Unit>
bool holdsUnits(const Unit *haystack, qsizetype size, const Unit *needle, qsizetype length)
{
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
    static_assert(!foldAscii || sizeof(Unit) == 1);
    if (length == 0)
        return true;
    const qsizetype lastStart = size - length;
    if (lastStart < 0)
        return false;
    const auto unitAt = [haystack](qsizetype index) {
        if constexpr (foldAscii)
            return foldedAscii(haystack[index]);
        else
            return haystack[index];
    };
    // The first and last units are compared before this.
    const auto middleMatches = [&](qsizetype start) {
        if constexpr (foldAscii) {
            for (qsizetype index = 1; index + 1 < length; ++index) {
                if (unitAt(start + index) != needle[index])
                    return false;
            }
            return true;
        } else {
            return length <= 2
                || std::memcmp(haystack + start + 1, needle + 1, std::size_t(length - 2) * sizeof(Unit)) == 0;
        }
    };
    qsizetype start = 0;
#if defined(__SSE2__)
    // Sixteen bytes of starts at a time: those whose first and last units both match are compared
    // in full.
    constexpr qsizetype perStep = 16 / qsizetype(sizeof(Unit));
    const auto matches = [](__m128i units, __m128i unit) {
        if constexpr (sizeof(Unit) == 1)
            return _mm_cmpeq_epi8(units, unit);
        else
            return _mm_cmpeq_epi16(units, unit);
    };
    const __m128i first = sizeof(Unit) == 1 ? _mm_set1_epi8(char(needle[0])) : _mm_set1_epi16(short(needle[0]));
    const __m128i last
        = sizeof(Unit) == 1 ? _mm_set1_epi8(char(needle[length - 1])) : _mm_set1_epi16(short(needle[length - 1]));
    // Against a folded letter, a byte with its case bit set matches exactly when it is that letter
    // in either case; any other unit is compared as it is.
    const auto caseBit = [](Unit unit) { return _mm_set1_epi8(char(unit >= 'a' && unit <= 'z' ? 'a' - 'A' : 0)); };
    const __m128i firstCaseBit = caseBit(needle[0]);
    const __m128i lastCaseBit = caseBit(needle[length - 1]);
    const auto unitsFrom = [haystack](qsizetype at, __m128i bit) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + at));
        if constexpr (foldAscii)
            return _mm_or_si128(units, bit);
        else
            return units;
    };
    for (; start + perStep - 1 <= lastStart; start += perStep) {
        const __m128i heads = unitsFrom(start, firstCaseBit);
        const __m128i tails = unitsFrom(start + length - 1, lastCaseBit);
        auto candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(matches(heads, first), matches(tails, last))));
        while (candidates) {
            // A bit for each byte of a unit.
            if (middleMatches(start + std::countr_zero(candidates) / qsizetype(sizeof(Unit))))
                return true;
            for (std::size_t bit = 0; bit < sizeof(Unit); ++bit)
                candidates &= candidates - 1;
        }
    }
#endif
    for (; start <= lastStart; ++start) {
        if (unitAt(start) == needle[0] && unitAt(start + length - 1) == needle[length - 1] && middleMatches(start))
            return true;
    }
    return false;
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
    return composedText(item, nullptr);
}

QString VLQuickSearch::composedText(const VLItem &item, std::vector<QByteArray> *heldAscii)
{
    QStringList parts;
    std::vector<QByteArray> ascii;
    for (const QString &key : item.indexKeysSingle()) {
        if (QByteArray held = item.heldAsciiText(key); !held.isNull()) {
            ascii.push_back(std::move(held));
            continue;
        }
        const QVariant value = item.value(key);
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            parts.append(value.toString().normalized(QString::NormalizationForm_C));
    }
    for (const QString &key : item.indexKeysMultiple()) {
        const QStringList entries = item.value(key).toStringList();
        if (!entries.isEmpty())
            parts.append(entries.join(u' ').normalized(QString::NormalizationForm_C));
    }
    // ASCII is its own composed form.
    if (heldAscii) {
        heldAscii->insert(
            heldAscii->end(), std::make_move_iterator(ascii.begin()), std::make_move_iterator(ascii.end()));
    } else {
        for (const QByteArray &value : ascii)
            parts.append(QString::fromLatin1(value));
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
    return holdsUnits(text.utf16(), text.size(), term.utf16(), term.size());
}

bool VLQuickSearch::holds(QByteArrayView text, QByteArrayView term)
{
    return holdsUnits(text.data(), text.size(), term.data(), term.size());
}

bool VLQuickSearch::holdsIgnoringAsciiCase(QByteArrayView asciiText, QByteArrayView foldedTerm)
{
    return holdsUnits<true>(asciiText.data(), asciiText.size(), foldedTerm.data(), foldedTerm.size());
}

VLQuickSearch::Term::Term(const QString &folded)
    : wide(folded)
{
    fitsNarrow = fitsInBytes(folded);
    if (fitsNarrow)
        narrow = folded.toLatin1();
}

bool VLQuickSearch::holds(QAnyStringView text, const Term &term)
{
    if (isWide(text))
        return holds(QStringView(static_cast<const char16_t *>(text.data()), text.size()), QStringView(term.wide));
    return term.fitsNarrow
        && holds(QByteArrayView(static_cast<const char *>(text.data()), text.size()), QByteArrayView(term.narrow));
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
    const Term folded(usesTexts ? caseFolded(composed) : QString());
    m_searchString = searched;
    if (usesTexts && (!narrowing || m_hitsHavePositions)) {
        if (narrowing)
            makeStaleTexts(itemForOid);
        else
            takeScope(scope(), itemForOid);
        const std::vector<int> *candidates = narrowing ? &m_hitPositions : nullptr;
        bool complete = !narrowing || m_hitsComplete;
        if (const Earlier *earlier = earlierSearchWithin(folded.wide)) {
            if (earlier->term == folded.wide) {
                takeHits(earlier->positions);
                m_hitsComplete = true;
                return;
            }
            if (!candidates || earlier->positions.size() < candidates->size()) {
                candidates = &earlier->positions;
                complete = true;
            }
        }
        takeHits(scopePositionsHolding(folded, candidates));
        // Hits narrowed from those of a term searched before an item changed may miss that item.
        m_hitsComplete = complete;
        if (complete)
            rememberHits(folded.wide);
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
        if (usesTexts ? itemHolds(oid, *item, folded) : item->containsString(searched))
            m_searchedItemOids.append(oid);
    }
}

const VLQuickSearch::Earlier *VLQuickSearch::earlierSearchWithin(const QString &folded) const
{
    const Earlier *fewest = nullptr;
    for (const Earlier &earlier : m_earlier) {
        if (earlier.term == folded)
            return &earlier;
        if (folded.contains(earlier.term) && (!fewest || earlier.positions.size() < fewest->positions.size()))
            fewest = &earlier;
    }
    return fewest;
}

void VLQuickSearch::rememberHits(const QString &folded)
{
    if (m_earlier.size() >= earlierSearchesKept)
        m_earlier.erase(m_earlier.begin());
    m_earlier.push_back({folded, m_hitPositions});
}

QStringList &VLQuickSearch::searchedItemOidsForWriting()
{
    m_hitsHavePositions = false;
    return m_searchedItemOids;
}

QString VLQuickSearch::makeText(const VLItem &item, std::vector<QByteArray> *heldAscii)
{
    ++m_textsMade;
    return caseFolded(composedText(item, heldAscii));
}

QAnyStringView VLQuickSearch::Scope::text(std::size_t place) const
{
    switch (states[place]) {
    case InBlock:
        return QLatin1StringView(block.constData() + starts[place], starts[place + 1] - starts[place]);
    case InBlockWide: {
        // The block's data starts at an even address, as every array's does.
        const qsizetype start = starts[place] + (starts[place] & 1);
        return QStringView(
            reinterpret_cast<const char16_t *>(block.constData() + start), (starts[place + 1] - start) / 2);
    }
    case Apart:
        if (const auto kept = apart.constFind(oids.at(qsizetype(place))); kept != apart.cend())
            return QStringView(*kept);
        return {};
    default:
        return {};
    }
}

std::span<const QByteArray> VLQuickSearch::Scope::asciiOf(std::size_t place) const
{
    if (place >= std::size_t(laid) || (states[place] != InBlock && states[place] != InBlockWide))
        return {};
    return std::span(ascii).subspan(asciiStarts[place], asciiStarts[place + 1] - asciiStarts[place]);
}

QString VLQuickSearch::Scope::wholeText(std::size_t place) const
{
    const QAnyStringView part = text(place);
    if (part.isNull())
        return {};
    QString whole = part.toString();
    for (const QByteArray &value : asciiOf(place)) {
        if (!whole.isEmpty())
            whole += valueSeparator;
        whole += caseFolded(QString::fromLatin1(value));
    }
    return whole;
}

bool VLQuickSearch::Scope::holds(std::size_t place, const Term &term) const
{
    const QAnyStringView part = text(place);
    if (part.isNull())
        return false;
    if (VLQuickSearch::holds(part, term))
        return true;
    if (!term.fitsNarrow)
        return false;
    const std::span<const QByteArray> values = asciiOf(place);
    return std::any_of(values.begin(), values.end(),
        [&term](const QByteArray &value) { return holdsIgnoringAsciiCase(value, term.narrow); });
}

void VLQuickSearch::Scope::prefetchAscii(std::size_t place) const
{
#if defined(__SSE2__)
    constexpr qsizetype line = 64;
    for (const QByteArray &value : asciiOf(place)) {
        for (qsizetype offset = 0; offset < value.size(); offset += line)
            _mm_prefetch(value.constData() + offset, _MM_HINT_T0);
    }
#else
    Q_UNUSED(place);
#endif
}

void VLQuickSearch::Scope::appendAsciiOf(const Scope &source, std::size_t place)
{
    const std::span<const QByteArray> values = source.asciiOf(place);
    if (&source != this) {
        ascii.insert(ascii.end(), values.begin(), values.end());
        return;
    }
    // This scope's own values move as room is made for them: each is found again by its place.
    const std::size_t from = asciiStarts[place];
    for (std::size_t index = 0; index < values.size(); ++index)
        ascii.push_back(QByteArray(ascii[from + index]));
}

void VLQuickSearch::Scope::markStale(const QString &oid)
{
    apart.remove(oid);
    const int first = places.indexOf(oid);
    if (first < 0)
        return;
    const auto mark = [this](int place) {
        states[std::size_t(place)] = Stale;
        stale.push_back(place);
    };
    mark(first);
    for (auto repeat = repeats.constFind(oid); repeat != repeats.cend() && repeat.key() == oid; ++repeat)
        mark(*repeat);
}

bool VLQuickSearch::itemHolds(const QString &oid, const VLItem &item, const Term &term)
{
    if (const int place = m_scope.places.indexOf(oid); place >= 0) {
        const auto index = std::size_t(place);
        if (m_scope.states[index] == Stale) {
            if (!m_scope.apart.contains(oid))
                m_scope.apart.insert(oid, makeText(item));
            m_scope.states[index] = Apart;
        }
        if (!m_scope.text(index).isNull())
            return m_scope.holds(index, term);
    }
    if (const int place = m_lastScope.places.indexOf(oid); place >= 0) {
        if (!m_lastScope.text(std::size_t(place)).isNull())
            return m_lastScope.holds(std::size_t(place), term);
    }
    auto text = m_foldedTexts.constFind(oid);
    if (text == m_foldedTexts.cend())
        text = m_foldedTexts.insert(oid, makeText(item));
    return holds(QStringView(*text), term);
}

void VLQuickSearch::beginScope(const QStringList &oids)
{
    // Places in the last scope name nothing in this one.
    m_hitsHavePositions = false;
    m_earlier.clear();
    if (m_lastScope.starts.empty()) {
        m_lastScope = std::move(m_scope);
    } else {
        // A scope left before all of it was laid: the older one stays the source, and what was made
        // of this one is kept apart.
        m_scope.forEachFirstPlace([this](const QString &oid, std::size_t place) {
            if (m_foldedTexts.contains(oid))
                return;
            if (QString text = m_scope.wholeText(place); !text.isNull())
                m_foldedTexts.insert(oid, std::move(text));
        });
    }
    m_scope = Scope();
    m_scope.oids = oids;
    const auto count = std::size_t(oids.size());
    m_scope.starts.assign(count + 1, 0);
    m_scope.asciiStarts.assign(count + 1, 0);
    m_scope.states.assign(count, Unmade);
    m_scope.places.reserve(oids.size());
    // The block grows as it is laid: room for texts as long as the last scope's spares regrowing it.
    if (m_lastScope.laid > 0) {
        const double perPlace = double(m_lastScope.starts[std::size_t(m_lastScope.laid)]) / double(m_lastScope.laid);
        m_scope.block.reserve(qsizetype(perPlace * double(count) * 1.05) + 1);
    }
}

void VLQuickSearch::layNext(const ItemLookup &itemForOid)
{
    const auto place = std::size_t(m_scope.laid);
    const QString &oid = m_scope.oids.at(qsizetype(place));
    const VLItem *item = itemForOid(oid);
    char state = item ? InBlock : NoItem;
    QString text;
    if (const int first = m_scope.places.indexOf(oid); first >= 0) {
        m_scope.repeats.insert(oid, int(place));
        const char firstState = m_scope.states[std::size_t(first)];
        if (!item) {
        } else if (firstState == InBlock || firstState == InBlockWide) {
            // Copied out first: the block may move as it grows.
            text = m_scope.text(std::size_t(first)).toString();
            m_scope.appendAsciiOf(m_scope, std::size_t(first));
        } else if (firstState == Apart) {
            state = Apart;
        } else {
            state = Stale;
            m_scope.stale.push_back(int(place));
        }
    } else {
        m_scope.places.insert(oid, int(place));
        if (item) {
            const int last = m_lastScope.places.indexOf(oid);
            const QAnyStringView lastText = last >= 0 ? m_lastScope.text(std::size_t(last)) : QAnyStringView();
            if (!lastText.isNull()) {
                state = append(lastText);
                m_scope.appendAsciiOf(m_lastScope, std::size_t(last));
            } else if (const auto kept = m_foldedTexts.find(oid); kept != m_foldedTexts.end()) {
                text = std::move(*kept);
                m_foldedTexts.erase(kept);
            } else {
                text = makeText(*item, &m_scope.ascii);
            }
        }
    }
    if (state == InBlock && !text.isNull())
        state = append(text);
    m_scope.starts[place + 1] = m_scope.block.size();
    m_scope.asciiStarts[place + 1] = quint32(m_scope.ascii.size());
    m_scope.states[place] = state;
    ++m_scope.laid;
    // The room made ahead for the texts is let go once they are all laid: the scope's block and
    // values are kept for as long as the scope is searched.
    if (m_scope.laid == m_scope.oids.size()) {
        m_scope.block.squeeze();
        m_scope.ascii.shrink_to_fit();
    }
}

char VLQuickSearch::append(QAnyStringView text)
{
    QByteArray &block = m_scope.block;
    const bool wide
        = isWide(text) && !fitsInBytes(QStringView(static_cast<const char16_t *>(text.data()), text.size()));
    const qsizetype padding = wide ? block.size() & 1 : 0;
    const qsizetype needed = block.size() + padding + text.size() * (wide ? 2 : 1);
    const qsizetype laid = m_scope.laid + 1;
    const qsizetype count = m_scope.oids.size();
    // Regrowing a block of many megabytes copies it all in one slice: once enough texts are laid
    // to tell their length, room is made for the rest at once.
    if (needed > block.capacity() && laid >= std::min<qsizetype>(count, 1024)) {
        const double perPlace = double(needed) / double(laid);
        block.reserve(std::max(needed, qsizetype(perPlace * double(count) * 1.25) + 1));
    }
    const qsizetype at = block.size();
    block.resize(needed);
    char *bytes = block.data() + at;
    if (wide) {
        std::memcpy(bytes + padding, text.data(), std::size_t(text.size_bytes()));
        return InBlockWide;
    }
    if (isWide(text)) {
        const auto *units = static_cast<const char16_t *>(text.data());
        for (qsizetype index = 0; index < text.size(); ++index)
            bytes[index] = char(units[index]);
    } else {
        std::memcpy(bytes, text.data(), std::size_t(text.size()));
    }
    return InBlock;
}

void VLQuickSearch::makeStaleTexts(const ItemLookup &itemForOid)
{
    for (const int place : m_scope.stale) {
        const auto index = std::size_t(place);
        if (m_scope.states[index] != Stale)
            continue;
        const QString &oid = m_scope.oids.at(place);
        const VLItem *item = itemForOid(oid);
        if (!item) {
            m_scope.states[index] = NoItem;
            continue;
        }
        if (!m_scope.apart.contains(oid))
            m_scope.apart.insert(oid, makeText(*item));
        m_scope.states[index] = Apart;
    }
    m_scope.stale.clear();
}

void VLQuickSearch::finishScope()
{
    if (m_scope.laid < m_scope.oids.size() || m_lastScope.starts.empty())
        return;
    // The last scope's texts that this one does not hold are kept apart.
    m_lastScope.forEachFirstPlace([this](const QString &oid, std::size_t place) {
        if (m_scope.places.indexOf(oid) >= 0)
            return;
        if (QString text = m_lastScope.wholeText(place); !text.isNull())
            m_foldedTexts.insert(oid, std::move(text));
    });
    m_lastScope = Scope();
}

void VLQuickSearch::takeScope(const QStringList &oids, const ItemLookup &itemForOid)
{
    makeTexts(oids, itemForOid, oids.size(), QDeadlineTimer(QDeadlineTimer::Forever));
}

bool VLQuickSearch::makeTexts(
    const QStringList &scope, const ItemLookup &itemForOid, qsizetype most, QDeadlineTimer until)
{
    if (m_scope.starts.empty() || scope != m_scope.oids)
        beginScope(scope);
    makeStaleTexts(itemForOid);
    for (qsizetype made = 0; made < most && m_scope.laid < m_scope.oids.size() && !until.hasExpired(); ++made)
        layNext(itemForOid);
    finishScope();
    // A repeat of an oid that named no item at its first place, though it names one now.
    makeStaleTexts(itemForOid);
    return m_scope.complete();
}

bool VLQuickSearch::holdsScopeTexts() const
{
    return m_scope.complete();
}

QString VLQuickSearch::keptText(const QString &oid) const
{
    for (const Scope *scope : {&m_scope, &m_lastScope}) {
        if (const int place = scope->places.indexOf(oid); place >= 0) {
            if (QString text = scope->wholeText(std::size_t(place)); !text.isNull())
                return text;
        }
    }
    return m_foldedTexts.value(oid);
}

void VLQuickSearch::itemChanged(const QString &oid)
{
    m_earlier.clear();
    m_hitsComplete = false;
    m_foldedTexts.remove(oid);
    m_scope.markStale(oid);
    m_lastScope.markStale(oid);
}

std::vector<int> VLQuickSearch::scopePositionsHolding(const Term &term, const std::vector<int> *candidates) const
{
    // The candidates are read in chunks shared among this thread and a few others; the texts are
    // only read meanwhile.
    const std::size_t count = candidates ? candidates->size() : m_scope.states.size();
    const std::size_t chunks = std::max<std::size_t>((count + itemsPerChunk - 1) / itemsPerChunk, 1);
    std::vector<std::vector<int>> found(chunks);
    VLParallelRuns::run(
        count, chunks,
        [&](std::size_t chunk, std::size_t begin, std::size_t end) {
            for (std::size_t index = begin; index < end; ++index) {
                const int position = candidates ? (*candidates)[index] : int(index);
                const auto place = std::size_t(position);
                // The values held apart are each in memory of their own: asked for a few places
                // ahead, they have arrived by the time they are read.
                if (index + prefetchDistance < end)
                    m_scope.prefetchAscii(
                        candidates ? std::size_t((*candidates)[index + prefetchDistance]) : place + prefetchDistance);
                const char state = m_scope.states[place];
                if ((state == InBlock || state == InBlockWide || state == Apart) && m_scope.holds(place, term))
                    found[chunk].push_back(position);
            }
        },
        maximumThreads);
    std::vector<int> positions;
    for (const std::vector<int> &part : found)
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
    // The oids' texts lie all over memory: each is fetched a little ahead of its turn.
    VLSharedTexts::release(m_searchedItemOids);
    m_searchedItemOids = VLSharedTexts::picked(m_scope.oids, m_hitPositions);
}

void VLQuickSearch::letGoOf(const QStringList &oids)
{
    // Hits and a scope left half laid read the scope's places by its oids.
    if (m_usingSearch || !m_scope.complete() || !m_lastScope.starts.empty() || !m_scope.oids.isSharedWith(oids))
        return;
    m_hitsHavePositions = false;
    m_earlier.clear();
    m_lastScope = std::move(m_scope);
    m_lastScope.oids = QStringList();
    m_scope = Scope();
}

void VLQuickSearch::forgetTexts()
{
    m_earlier.clear();
    m_foldedTexts.clear();
    m_scope = Scope();
    m_lastScope = Scope();
    m_hitsHavePositions = false;
}

void VLQuickSearch::clear()
{
    m_usingSearch = false;
    m_searchString.clear();
    m_earlier.clear();
    VLSharedTexts::release(m_searchedItemOids);
    m_hitPositions.clear();
    m_hitsHavePositions = false;
}
