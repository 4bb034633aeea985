/*
 * Counts, for each cacheable attribute, how many items carry each distinct value, and answers
 * value, count and tag queries from that. rebuild() just keeps the oids and the lookup;
 * takeInOids() later gives the oids numbered slots, and the first query for an attribute goes
 * through tally() to builtTally(), which reads the items. partOf() turns a value into a Part and
 * apply() adds or subtracts it, so a change takes back the old Part and adds the new one. The slot
 * number ties together m_slots, m_slotOfOid and a tally's parts, so it must not shift before the
 * next rebuild().
 */
#include "document/VLDocumentValueCache.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "document/VLKeyReader.h"
#include "foundation/ArrayCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLSharedTexts.h"
#include "platform/VLValue.h"
#include "platform/store/VLStoredObject.h"

const QString VLDocumentValueCache::emptyTag = QStringLiteral("[[VELLUMO EMPTY TAG]]");
const QString VLDocumentValueCache::countKey = QStringLiteral("[[[COUNT]]]");
const QString VLDocumentValueCache::personNameKey = QStringLiteral("personName");
const QString VLDocumentValueCache::allLanguagesKey = QStringLiteral("allLanguages");
const QString VLDocumentValueCache::tagKey = QStringLiteral("tag");
const QString VLDocumentValueCache::tagCountKey = QStringLiteral("count");
const QString VLDocumentValueCache::yes = QStringLiteral("Yes");
const QString VLDocumentValueCache::no = QStringLiteral("No");

namespace {

// Texts equal but for case keep a fixed order between them, so that an ordered list can be
// searched.
bool displaysBefore(const QString &a, const QString &b)
{
    const int order = VLCategory::localizedCaseInsensitiveCompare(a, b);
    // "Jazz" and "jazz" are equal without regard to case, so the plain comparison decides and puts
    // "Jazz" first; without it a search could stop at the wrong one of the two.
    return order != 0 ? order < 0 : a < b;
}

// Whole numbers as integers, so that a count dictionary and a tag read "10", not "10.0".
QVariant numberValue(double number)
{
    // Below 9.0e15 a double holds whole numbers exactly, so the cast loses nothing; 7.5, larger
    // numbers, infinities and NaN stay doubles.
    if (std::trunc(number) == number && std::abs(number) < 9.0e15)
        return QVariant(static_cast<qlonglong>(number));
    return QVariant(number);
}

QString numberText(double number)
{
    return numberValue(number).toString();
}

} // namespace

VLDocumentValueCache::VLDocumentValueCache(const VLCacheableAttributes &attributes)
    : m_attributes(attributes)
{
    const QList<QPair<const QStringList *, Group>> groups = {
        {&attributes.string, Group::String},
        {&attributes.array, Group::Array},
        {&attributes.number, Group::Number},
        {&attributes.boolean, Group::Boolean},
    };
    for (const auto &[keys, group] : groups) {
        for (const QString &key : *keys) {
            // A key named in two groups belongs to the first of them in the order above, so a key
            // has one tally.
            if (m_indexOfKey.contains(key))
                continue;
            m_indexOfKey.insert(key, m_tallies.size());
            Tally tally;
            tally.group = group;
            tally.key = key;
            m_tallies.append(tally);
        }
    }
}

void VLDocumentValueCache::rebuild(const QStringList &oids, const ItemLookup &lookup, const OidsSource &source)
{
    // Group and key survive the reset and the tallies keep their positions, so the indexes in
    // m_indexOfKey stay valid.
    for (Tally &tally : m_tallies) {
        Tally cleared;
        cleared.group = tally.group;
        cleared.key = tally.key;
        tally = std::move(cleared);
    }
    m_slots.clear();
    m_slotOfOid.clear();
    // This shares the caller's list instead of copying its texts, which is why letGoOf() has to
    // end the sharing before that list grows.
    m_pendingOids = oids;
    m_addedOids.clear();
    m_pendingInSource = false;
    m_source = source;
    m_lookup = lookup;
    m_valuesCleared = false;
}

void VLDocumentValueCache::takeInOids() const
{
    // The source is read at this moment, so its list also holds the items addNewItem() passed over
    // while the flag was set.
    if (m_pendingInSource) {
        m_pendingInSource = false;
        m_pendingOids = m_source();
    }
    if (m_pendingOids.isEmpty() && m_addedOids.isEmpty())
        return;
    m_slotOfOid.reserve(m_pendingOids.size() + m_addedOids.size());
    // The oids a, b, a make two slots: a with 2 occurrences and b with 1.
    for (const QStringList *oids : {&m_pendingOids, &m_addedOids}) {
        for (const QString &oid : *oids) {
            auto slot = m_slotOfOid.find(oid);
            if (slot == m_slotOfOid.end()) {
                slot = m_slotOfOid.insert(oid, qsizetype(m_slots.size()));
                m_slots.push_back({oid, 0});
            }
            ++m_slots[std::size_t(*slot)].occurrences;
        }
    }
    m_pendingOids.clear();
    m_addedOids.clear();
}

void VLDocumentValueCache::letGoOf(const QStringList &oids)
{
    // When the storage is not shared, the cache does not keep the list from growing in place, and
    // there is nothing to let go of.
    if (!m_pendingOids.isSharedWith(oids))
        return;
    if (!m_source) {
        m_pendingOids = VLSharedTexts::copy(m_pendingOids, 0);
        return;
    }
    // The items added so far came to the source too.
    m_pendingOids = QStringList();
    m_addedOids.clear();
    m_pendingInSource = true;
}

const VLDocumentValueCache::Tally &VLDocumentValueCache::builtTally(qsizetype index) const
{
    Tally &tally = m_tallies[index];
    if (tally.built)
        return tally;
    // This may add slots, so it has to come before the parts are sized to match them.
    takeInOids();
    tally.parts.resize(m_slots.size());
    // Sorted once at the end rather than value by value.
    tally.sorted = false;
    VLKeyReader reader(tally.key);
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        const Slot &taken = m_slots[slot];
        // A slot whose oid was taken out keeps its empty part and adds nothing to the counts.
        if (taken.occurrences == 0)
            continue;
        const auto given = tally.givenParts.find(slot);
        // updateItem() has already read this item, so its part is moved over instead of asking the
        // lookup.
        if (given != tally.givenParts.end()) {
            tally.parts[slot] = std::move(given->second);
        } else {
            const VLStoredObject *item = m_lookup ? m_lookup(taken.oid) : nullptr;
            tally.parts[slot] = partOf(tally, item ? reader.valueOf(*item) : QVariant());
        }
        apply(tally, tally.parts[slot], taken.occurrences);
    }
    tally.givenParts.clear();
    sortTexts(tally);
    tally.built = true;
    return tally;
}

void VLDocumentValueCache::updateItem(const QString &oid, const VLStoredObject *item)
{
    if (!item) {
        removeItem(oid);
        return;
    }
    // Waiting oids need their slots first; otherwise one of them would look new here and be
    // counted once more when it is taken in.
    takeInOids();
    auto found = m_slotOfOid.constFind(oid);
    if (found == m_slotOfOid.cend()) {
        found = m_slotOfOid.insert(oid, qsizetype(m_slots.size()));
        m_slots.push_back({oid, 0});
    }
    const auto slot = std::size_t(*found);
    Slot &taken = m_slots[slot];
    const bool isNew = taken.occurrences == 0;
    if (isNew)
        taken.occurrences = 1;
    // Read now, from the item given, for the attributes not yet read as for those that are.
    for (Tally &tally : m_tallies) {
        if (!tally.built) {
            tally.givenParts[slot] = partOf(tally, item->value(tally.key));
            continue;
        }
        if (tally.parts.size() <= slot)
            tally.parts.resize(m_slots.size());
        Part &part = tally.parts[slot];
        // The old part must be subtracted before it is overwritten. For an item listed twice whose
        // genre goes from Fiction to Poetry, Fiction loses 2 here and Poetry gains 2 below.
        if (!isNew)
            apply(tally, part, -taken.occurrences);
        part = partOf(tally, item->value(tally.key));
        apply(tally, part, taken.occurrences);
    }
}

// What happens depends on how far the oids have been taken in. If they are to be read from the
// source, the new item will be among them, and adding it here would count it twice. If they still
// wait, the oid waits with them. Otherwise it gets a slot of its own and is added to the
// attributes already built.
void VLDocumentValueCache::addNewItem(const QString &oid, const VLStoredObject *item)
{
    if (!item)
        return;
    // Nothing read since the rebuild: the oid joins those handed over, without their index.
    if (m_pendingInSource)
        return;
    // While oids wait, no attribute has been read, because builtTally() takes them in first;
    // noting the oid is therefore enough.
    if (!m_pendingOids.isEmpty() || !m_addedOids.isEmpty()) {
        m_addedOids << oid;
        return;
    }
    // An oid that already has a slot is read again in place, so it neither gets a second slot nor
    // counts once more.
    if (m_slotOfOid.contains(oid)) {
        updateItem(oid, item);
        return;
    }
    const auto slot = std::size_t(m_slots.size());
    m_slotOfOid.insert(oid, qsizetype(slot));
    m_slots.push_back({oid, 1});
    // An attribute not read yet reads the item through the lookup with every other item.
    for (Tally &tally : m_tallies) {
        if (!tally.built)
            continue;
        if (tally.parts.size() <= slot)
            tally.parts.resize(m_slots.size());
        tally.parts[slot] = partOf(tally, item->value(tally.key));
        apply(tally, tally.parts[slot], 1);
    }
}

void VLDocumentValueCache::reserveNewItems(qsizetype count)
{
    // The same cases as addNewItem(): only items that get a slot of their own take room.
    if (count <= 0 || m_pendingInSource || !m_pendingOids.isEmpty() || !m_addedOids.isEmpty())
        return;
    m_slotOfOid.reserve(m_slotOfOid.size() + count);
}

void VLDocumentValueCache::removeItem(const QString &oid)
{
    // An oid still waiting has no slot yet; without this step it would not be found here and would
    // be counted later all the same.
    takeInOids();
    const auto found = m_slotOfOid.constFind(oid);
    if (found == m_slotOfOid.cend())
        return;
    const auto slot = std::size_t(*found);
    Slot &taken = m_slots[slot];
    for (Tally &tally : m_tallies) {
        tally.givenParts.erase(slot);
        // An attribute not yet read has no parts, so there is nothing to take back from its
        // counts.
        if (tally.parts.size() <= slot)
            continue;
        if (tally.built)
            apply(tally, tally.parts[slot], -taken.occurrences);
        tally.parts[slot] = Part();
    }
    // The slot is blanked but stays in m_slots, since removing it would shift the numbers of the
    // slots after it. This must follow the loop, which needs the old occurrences. If the same oid
    // comes back, it gets a new slot.
    taken = Slot();
    m_slotOfOid.erase(found);
}

VLDocumentValueCache::Part VLDocumentValueCache::partOf(const Tally &tally, const QVariant &value) const
{
    Part part;
    switch (tally.group) {
    case Group::String: {
        const QString text = value.toString();
        if (VLValue::isNothing(value) || !VLCategory::containsNonWhitespace(text))
            part.empty = 1;
        else
            part.texts.append(text);
        break;
    }
    case Group::Array: {
        const QVariantList elements = VLValue::isNothing(value) ? QVariantList() : VLCategory::arrayValue(value);
        // A missing or empty list counts as one empty, and the loop below then has nothing to go
        // through.
        if (elements.isEmpty())
            part.empty = 1;
        // Equal elements of one item count once: "Jazz", "Jazz", " " gives the text "Jazz" and one
        // empty.
        QSet<QString> met;
        for (const QVariant &element : elements) {
            const QString text = element.toString();
            if (met.contains(text))
                continue;
            met.insert(text);
            if (VLCategory::containsNonWhitespace(text))
                part.texts.append(text);
            else
                ++part.empty;
        }
        break;
    }
    case Group::Number:
        if (VLValue::isNothing(value))
            part.empty = 1;
        else
            part.numbers.append(value.toDouble());
        break;
    case Group::Boolean:
        // A missing value gives "No", so an item adds exactly one text here and the empty count of
        // this group stays 0.
        part.texts.append(!VLValue::isNothing(value) && value.toBool() ? yes : no);
        break;
    }
    return part;
}

// A positive number of times adds the part and a negative one takes it back. To undo an earlier
// call, the same part and the same number must be given, or the counts drift from the items.
void VLDocumentValueCache::apply(Tally &tally, const Part &part, qint64 times)
{
    tally.emptyCount += part.empty * times;
    for (const QString &text : part.texts) {
        auto count = tally.textCounts.find(text);
        const bool isNew = count == tally.textCounts.end();
        if (isNew)
            count = tally.textCounts.insert(text, 0);
        *count += times;
        // Erasing the entry at zero limits textCounts to values some item still has, which lets
        // the readers treat its keys as the list of values.
        if (*count <= 0) {
            tally.textCounts.erase(count);
            if (tally.sorted) {
                const auto place
                    = std::lower_bound(tally.sortedTexts.begin(), tally.sortedTexts.end(), text, displaysBefore);
                // The search gives the first place that does not sort before the text, which may
                // be the end or hold another text, so the match is checked before erasing.
                if (place != tally.sortedTexts.end() && *place == text)
                    tally.sortedTexts.erase(place);
            }
        } else if (isNew && tally.sorted) {
            // Inserting at this place keeps the order that later searches depend on. During a
            // build the sorted flag is false and this step is skipped, since sortTexts() follows.
            const auto place
                = std::lower_bound(tally.sortedTexts.begin(), tally.sortedTexts.end(), text, displaysBefore);
            tally.sortedTexts.insert(place, text);
        }
    }
    for (double number : part.numbers) {
        auto count = tally.numberCounts.find(number);
        if (count == tally.numberCounts.end())
            count = tally.numberCounts.insert(number, 0);
        *count += times;
        if (*count <= 0)
            tally.numberCounts.erase(count);
    }
}

void VLDocumentValueCache::sortTexts(Tally &tally)
{
    // Truth values have the fixed order "Yes", "No" instead of the language order of the other
    // groups.
    if (tally.group == Group::Boolean) {
        tally.sortedTexts.clear();
        for (const QString &flag : {yes, no}) {
            if (tally.textCounts.contains(flag))
                tally.sortedTexts.append(flag);
        }
    } else {
        tally.sortedTexts = QStringList(tally.textCounts.keyBegin(), tally.textCounts.keyEnd());
        VLCategory::sortLocalizedCaseInsensitive(tally.sortedTexts);
    }
    tally.sorted = true;
}

const VLDocumentValueCache::Tally *VLDocumentValueCache::tally(const QString &key) const
{
    const auto index = m_indexOfKey.constFind(key);
    // The first request for a key after a rebuild reads the items for it; later ones reuse the
    // finished tally. An unknown key gives null, which callers must check.
    return index == m_indexOfKey.cend() ? nullptr : &builtTally(*index);
}

QVariantList VLDocumentValueCache::values(const QString &key) const
{
    // Checked before tally(), so that a cleared cache does not read the items just to return
    // nothing.
    if (m_valuesCleared)
        return {};
    const Tally *found = tally(key);
    if (!found)
        return {};
    QVariantList values;
    if (found->group == Group::Number) {
        // The map runs in ascending key order, so the numbers need no sorting.
        for (auto number = found->numberCounts.cbegin(); number != found->numberCounts.cend(); ++number)
            values.append(numberValue(number.key()));
    } else if (found->group == Group::Boolean) {
        // "Yes" before "No", whichever came first.
        for (const QString &flag : {yes, no}) {
            if (found->textCounts.contains(flag))
                values.append(flag);
        }
    } else {
        for (const QString &text : found->sortedTexts)
            values.append(text);
    }
    return values;
}

qsizetype VLDocumentValueCache::valueCount(const QString &key) const
{
    const Tally *found = m_valuesCleared ? nullptr : tally(key);
    if (!found)
        return 0;
    if (found->group == Group::Number)
        return found->numberCounts.size();
    // The sum is 0, 1 or 2, depending on which of the flags occur.
    if (found->group == Group::Boolean)
        return qsizetype(found->textCounts.contains(yes)) + qsizetype(found->textCounts.contains(no));
    return found->sortedTexts.size();
}

QVariant VLDocumentValueCache::valueAt(const QString &key, qsizetype index) const
{
    const Tally *found = m_valuesCleared ? nullptr : tally(key);
    if (!found || index < 0 || index >= valueCount(key))
        return {};
    // This steps through the map from its start, so a higher index takes longer to reach.
    if (found->group == Group::Number)
        return numberValue(std::next(found->numberCounts.cbegin(), index).key());
    // values() leaves out a flag no item has: with "No" alone, index 0 is "No".
    if (found->group == Group::Boolean)
        return values(key).at(index);
    return found->sortedTexts.at(index);
}

qint64 VLDocumentValueCache::count(const QString &key, const QVariant &value) const
{
    // m_valuesCleared is not looked at, so counts can still be read after clearValues().
    const Tally *found = tally(key);
    if (!found)
        return 0;
    // Tested before the groups because the empty count is kept apart from the values, and the tag
    // would not convert to a number.
    if (value.toString() == emptyTag)
        return found->emptyCount;
    if (found->group == Group::Number) {
        // The text "10" finds the key 10.0 as the number does; a text that is no number counts 0.
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        return isNumber ? found->numberCounts.value(number) : 0;
    }
    return found->textCounts.value(value.toString());
}

QList<QPair<QVariant, qint64>> VLDocumentValueCache::counts(const QString &key) const
{
    const Tally *found = tally(key);
    if (!found)
        return {};
    QList<QPair<QVariant, qint64>> counts;
    if (found->group == Group::Number) {
        for (auto number = found->numberCounts.cbegin(); number != found->numberCounts.cend(); ++number)
            counts.append({numberValue(number.key()), number.value()});
    } else {
        // Truth values get their fixed order here, and the test below drops a flag that no item
        // has.
        for (const QString &text : found->group == Group::Boolean ? QStringList {yes, no} : found->sortedTexts) {
            if (found->textCounts.contains(text))
                counts.append({text, found->textCounts.value(text)});
        }
    }
    if (found->emptyCount > 0)
        counts.append({emptyTag, found->emptyCount});
    return counts;
}

void VLDocumentValueCache::clearValues()
{
    // Nothing is thrown away: the flag hides the tallies from values(), valueCount() and valueAt()
    // until rebuild() resets it.
    m_valuesCleared = true;
}

QVariantMap VLDocumentValueCache::cacheDictionary() const
{
    QVariantMap cache;
    QVariantMap countsOfKeys;
    // This goes through all the attributes, so it reads the items for those not built yet. After
    // clearValues() the value lists are empty while the counts are still filled in.
    for (auto key = m_indexOfKey.cbegin(); key != m_indexOfKey.cend(); ++key) {
        cache.insert(key.key(), values(key.key()));
        QVariantMap countsOfKey;
        for (const auto &[value, count] : counts(key.key())) {
            // Counts are filed under text keys, so the number 10 goes under "10" and 7.5 under
            // "7.5".
            const QString text = value.typeId() == QMetaType::Double ? numberText(value.toDouble()) : value.toString();
            countsOfKey.insert(text, count);
        }
        countsOfKeys.insert(key.key(), countsOfKey);
    }
    cache.insert(countKey, countsOfKeys);
    return cache;
}

QVariantMap VLDocumentValueCache::tagDictionary() const
{
    QVariantMap tags;
    for (auto key = m_indexOfKey.cbegin(); key != m_indexOfKey.cend(); ++key) {
        QVariantList entries;
        // Taken from counts() rather than values(), so the tags remain after clearValues().
        for (const auto &[value, count] : counts(key.key())) {
            if (value.toString() == emptyTag)
                continue;
            entries.append(QVariantMap {{tagKey, value}, {tagCountKey, count}});
        }
        tags.insert(key.key(), entries);
    }
    return tags;
}

QStringList VLDocumentValueCache::allLanguages() const
{
    QSet<QString> languages;
    for (const QString &key : {QStringLiteral("language"), QStringLiteral("originalLanguage")}) {
        // A key that is not among the cacheable attributes has no tally and adds nothing; the
        // other key's texts are then returned alone.
        if (const Tally *found = tally(key))
            languages.unite(QSet<QString>(found->sortedTexts.cbegin(), found->sortedTexts.cend()));
    }
    // The set merges a language found under both keys into one entry but has no order of its own,
    // so the texts are sorted again.
    QStringList sorted(languages.cbegin(), languages.cend());
    std::sort(sorted.begin(), sorted.end(), displaysBefore);
    return sorted;
}

QList<qint64> VLDocumentValueCache::filterRowCounts(const VLFilterEntry &entry) const
{
    // Both rows are returned even when a count is 0, unlike values(), which leaves out a flag no
    // item has.
    if (entry.type == VLValueType::Boolean)
        return {count(entry.key, yes), count(entry.key, no)};
    QList<qint64> rows;
    if (!entry.prohibitNone)
        rows.append(count(entry.key, emptyTag));
    // The order is that of values(), so the counts line up with the rows. With 3 items without a
    // genre, 5 Fiction and 2 Poetry, and the empty row allowed, the result is 3, 5, 2; after
    // clearValues() just the 3 is left.
    for (const QVariant &value : values(entry.key))
        rows.append(count(entry.key, value));
    return rows;
}
