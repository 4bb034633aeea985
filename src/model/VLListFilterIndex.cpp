/*
 * Builds a list's filter index in two passes. The first goes through the items in list order and
 * files each attribute's value in that attribute's Tally, by rules that differ with the
 * attribute's group. The second goes through the attributes, sorts the values each tally has met
 * and turns its counts and oids into maps keyed by value, with items that lack a value under the
 * empty tag. All working state is local to the call, and the snapshot is only read.
 */
#include "model/VLListFilterIndex.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "foundation/StringCategory.h"
#include "model/VLLibrarySnapshot.h"
#include "platform/VLValue.h"

const QString VLListFilterIndex::emptyTag = QStringLiteral("[[VELLUMO EMPTY TAG]]");
const QString VLListFilterIndex::countKey = QStringLiteral("[[[COUNT]]]");
const QString VLListFilterIndex::oidKey = QStringLiteral("[[[OID]]]");
const QString VLListFilterIndex::personNameKey = QStringLiteral("personName");
const QString VLListFilterIndex::allLanguagesKey = QStringLiteral("allLanguages");
const QString VLListFilterIndex::yes = QStringLiteral("Yes");
const QString VLListFilterIndex::no = QStringLiteral("No");

namespace {

using Group = VLLibrarySnapshot::Group;

// What one attribute has met on the list's items so far.
struct Tally
{
    // The values listed under the attribute's name; never the empty tag.
    QSet<QString> values;
    QHash<QString, qint64> counts;
    QHash<QString, QStringList> oids;

    // Adds a value with count 0 and no oids, and leaves an existing entry as it is, so calling it
    // again loses nothing.
    void makeEntry(const QString &value)
    {
        if (!counts.contains(value))
            counts.insert(value, 0);
        if (!oids.contains(value))
            oids.insert(value, {});
    }

    // The count stays equal to the length of the value's oid list: an oid that stands twice in the
    // list is counted and listed twice.
    void count(const QString &value, const QString &oid)
    {
        makeEntry(value);
        ++counts[value];
        oids[value].append(oid);
    }

    void countEmpty(const QString &oid) { count(VLListFilterIndex::emptyTag, oid); }
};

QStringList sortedLocalized(const QSet<QString> &values)
{
    QStringList sorted(values.cbegin(), values.cend());
    // Texts equal but for case keep a fixed order between them.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        const int order = VLCategory::localizedCaseInsensitiveCompare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return sorted;
}

QStringList sortedPlain(const QSet<QString> &values)
{
    QStringList sorted(values.cbegin(), values.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// "Yes" and "No" in a fixed order, those that occur.
QStringList sortedFlags(const QSet<QString> &values)
{
    QStringList sorted;
    for (const QString &flag : {VLListFilterIndex::yes, VLListFilterIndex::no}) {
        if (values.contains(flag))
            sorted.append(flag);
    }
    return sorted;
}

// Blank text counts as no value and is not listed. Other text is kept untrimmed, so "Dune" and
// "Dune " are two values.
void tallyString(Tally &tally, const QVariant &value, const QString &oid)
{
    const QString text = value.toString();
    if (VLValue::isNothing(value) || !VLCategory::containsNonWhitespace(text)) {
        tally.countEmpty(oid);
        return;
    }
    tally.values.insert(text);
    tally.count(text, oid);
}

void tallyArray(Tally &tally, const QVariant &value, const QString &oid)
{
    const QStringList elements = value.toStringList();
    if (elements.isEmpty()) {
        tally.countEmpty(oid);
        return;
    }
    // An element repeated within one item counts once: for ["sf", "sf", " "] the item adds 1 to
    // "sf" and 1 to the empty tag, while " " is listed but gains no count.
    QSet<QString> met;
    for (const QString &element : elements) {
        tally.values.insert(element);
        if (met.contains(element))
            continue;
        met.insert(element);
        // A blank keyword is still listed, with no items, so that the phone can show what the
        // library holds; the item itself counts as having none.
        tally.makeEntry(element);
        if (VLCategory::containsNonWhitespace(element))
            tally.count(element, oid);
        else
            tally.countEmpty(oid);
    }
}

void tallyNumber(Tally &tally, const QVariant &value, const QString &oid)
{
    // Checked before the conversion to text, which would otherwise list a missing number as an
    // empty text.
    if (VLValue::isNothing(value)) {
        tally.countEmpty(oid);
        return;
    }
    const QString text = value.toString();
    tally.values.insert(text);
    tally.count(text, oid);
}

// A flag has no empty state: a missing value reads as false and is counted under "No".
void tallyBoolean(Tally &tally, const QVariant &value, const QString &oid)
{
    const QString &text = value.toBool() ? VLListFilterIndex::yes : VLListFilterIndex::no;
    tally.values.insert(text);
    tally.count(text, oid);
}

void tally(Group group, Tally &tally, const QVariant &value, const QString &oid)
{
    switch (group) {
    case Group::String:
        tallyString(tally, value, oid);
        break;
    case Group::Array:
        tallyArray(tally, value, oid);
        break;
    case Group::Number:
        tallyNumber(tally, value, oid);
        break;
    case Group::Boolean:
        tallyBoolean(tally, value, oid);
        break;
    }
}

QStringList sortedValues(Group group, const QSet<QString> &values)
{
    switch (group) {
    case Group::String:
    case Group::Array:
        return sortedLocalized(values);
    case Group::Number:
        // The phone app expects the plain order of the texts ("10" before "9").
        return sortedPlain(values);
    case Group::Boolean:
        break;
    }
    return sortedFlags(values);
}

} // namespace

QVariantMap VLListFilterIndex::filterDictionary(const QStringList &itemOids, const VLLibrarySnapshot &library)
{
    const QList<VLLibrarySnapshot::Attribute> &attributes = library.attributes();
    QHash<QString, Tally> tallies;
    for (const QString &oid : itemOids) {
        const QVariantList *values = library.valuesOfItem(oid);
        for (qsizetype index = 0; index < attributes.size(); ++index) {
            const VLLibrarySnapshot::Attribute &attribute = attributes.at(index);
            // Values are matched to attributes by position. An oid without values passes an
            // invalid variant for each attribute, which lands under the empty tag, or under "No"
            // for a flag.
            tally(attribute.group, tallies[attribute.name], values ? values->at(index) : QVariant(), oid);
        }
    }

    QSet<QString> languages;
    // value() gives an empty tally when the library has no such attribute, and the set keeps a
    // language found under both keys once.
    for (const QString &key : {QStringLiteral("language"), QStringLiteral("originalLanguage")})
        languages.unite(tallies.value(key).values);

    QVariantMap result;
    QVariantMap counts;
    QVariantMap oids;
    for (const VLLibrarySnapshot::Attribute &attribute : attributes) {
        // With an empty list this makes an empty tally, so each attribute still appears in the
        // result, with no values and empty maps.
        const Tally &tallied = tallies[attribute.name];
        const QStringList values = sortedValues(attribute.group, tallied.values);
        QVariantMap countsOfAttribute;
        QVariantMap oidsOfAttribute;
        // The tag is added here because the tallies do not list it among their values. Every
        // listed value has an entry, so the check below passes over only the tag, when no item
        // lacked a value.
        for (const QString &value : values + QStringList {emptyTag}) {
            const auto count = tallied.counts.constFind(value);
            if (count == tallied.counts.cend())
                continue;
            countsOfAttribute.insert(value, QString::number(*count));
            oidsOfAttribute.insert(value, tallied.oids.value(value));
        }
        result.insert(attribute.name, values);
        counts.insert(attribute.name, countsOfAttribute);
        oids.insert(attribute.name, oidsOfAttribute);
    }
    result.insert(personNameKey, sortedLocalized(library.borrowerNames()));
    result.insert(allLanguagesKey, sortedLocalized(languages));
    result.insert(countKey, counts);
    result.insert(oidKey, oids);
    return result;
}
