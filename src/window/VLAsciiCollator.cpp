/*
 * Ranks the ASCII characters by a QCollator's order and builds sort keys from the ranks, one byte
 * each. The constructor first fills the weights, then makes keys with appendKey() and compares
 * their order with the collator's, which settles isUsable(). Callers must ask isUsable()
 * themselves, because appendKey() answers only whether the text was ASCII. Weight 0 means the
 * collator ignores the character.
 */
#include "window/VLAsciiCollator.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Brings the answer to -1, 0 or 1, so it can be compared for equality with the collator's. Bytes
// count as unsigned, which matters for a weight of 128.
int compareKeys(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b) < 0 ? -1 : (b.compare(a) < 0 ? 1 : 0);
}

} // namespace

VLAsciiCollator::VLAsciiCollator(const QCollator &collator)
{
    // The single characters in the collator's order by its keys; a character whose key after a
    // letter is the letter's key alone weighs nothing.
    std::vector<QString> singles;
    std::vector<QCollatorSortKey> singleKeys;
    const QCollatorSortKey letter = collator.sortKey(QStringLiteral("a"));
    std::vector<bool> ignored(128);
    for (int code = 0; code < 128; ++code) {
        singles.push_back(QString(QChar(code)));
        singleKeys.push_back(collator.sortKey(singles.back()));
        ignored[std::size_t(code)] = collator.sortKey(QStringLiteral("a") + singles.back()).compare(letter) == 0;
    }
    std::vector<int> order(128);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return singleKeys[std::size_t(a)].compare(singleKeys[std::size_t(b)]) < 0; });
    int weight = 0;
    int previous = -1;
    for (const int code : order) {
        if (ignored[std::size_t(code)])
            continue;
        // Characters with equal keys share a weight: when A and a both get 11, the next different
        // character gets 12. Weights start at 1 to keep 0 for ignored characters, and at most 128
        // of them fit a uchar.
        if (previous < 0 || singleKeys[std::size_t(previous)].compare(singleKeys[std::size_t(code)]) != 0)
            ++weight;
        m_weights[std::size_t(code)] = uchar(weight);
        previous = code;
    }
    // Assumed until disproved: the checking loop below runs only while this is true.
    m_usable = true;

    // Every text of up to two characters, in the collator's order, must be in the keys' order too,
    // with the same texts equal; along a sorted sequence, neighbours agreeing is enough.
    std::vector<QString> texts {QString()};
    // With the empty text this makes 1 + 128 + 128 * 128 = 16513 texts.
    for (int first = 0; first < 128; ++first) {
        texts.push_back(singles[std::size_t(first)]);
        for (int second = 0; second < 128; ++second)
            texts.push_back(singles[std::size_t(first)] + singles[std::size_t(second)]);
    }
    // QCollatorSortKey has no default constructor, so these are reserved and pushed, while the
    // byte keys can be made up front.
    std::vector<QCollatorSortKey> collated;
    std::vector<QByteArray> keys(texts.size());
    collated.reserve(texts.size());
    for (std::size_t index = 0; index < texts.size(); ++index) {
        collated.push_back(collator.sortKey(texts[index]));
        appendKey(texts[index], keys[index]);
    }
    std::vector<int> sorted(texts.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(),
        [&](int a, int b) { return collated[std::size_t(a)].compare(collated[std::size_t(b)]) < 0; });
    for (std::size_t place = 1; place < sorted.size() && m_usable; ++place) {
        const std::size_t before = std::size_t(sorted[place - 1]);
        const std::size_t after = std::size_t(sorted[place]);
        // After sorting, the earlier text is never the greater one, so only -1 and 0 can occur.
        // Keys that answer 1, or tie where the collator does not, make the collator unusable.
        const int collatorSays = collated[before].compare(collated[after]) < 0 ? -1 : 0;
        m_usable = compareKeys(keys[before], keys[after]) == collatorSays;
    }
}

bool VLAsciiCollator::appendKey(QStringView text, QByteArray &key) const
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    const qsizetype start = key.size();
    // Written in place: a key is at most as long as its text.
    key.resize(start + size);
    char *out = key.data() + start;
    for (qsizetype index = 0; index < size; ++index) {
        const char16_t unit = units[index];
        if (unit >= 0x80) {
            // Takes back the room added above, leaving what the caller already had in the key.
            key.resize(start);
            return false;
        }
        if (const uchar weight = m_weights[unit]; weight != 0)
            *out++ = char(weight);
    }
    // Cuts off the bytes that ignored characters did not use; a text made only of those adds
    // nothing and still answers true.
    key.resize(out - key.constData());
    return true;
}

const VLAsciiCollator &VLAsciiCollator::forDefaultLocale()
{
    static QHash<QString, std::shared_ptr<const VLAsciiCollator>> made;
    const QLocale locale;
    const QString name = locale.name() + QLatin1Char(' ') + locale.bcp47Name();
    std::shared_ptr<const VLAsciiCollator> &collator = made[name];
    // An entry is empty the first time its language is asked for. The check of all those texts is
    // costly, so the result is kept.
    if (!collator) {
        QCollator languageCollator;
        languageCollator.setCaseSensitivity(Qt::CaseInsensitive);
        collator = std::make_shared<const VLAsciiCollator>(languageCollator);
    }
    // The hash holds a pointer to the collator, so this reference stays valid when further
    // languages make the hash grow.
    return *collator;
}
