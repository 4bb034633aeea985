/*
 * Copies what a quiz needs out of the document, so that a game works on plain strings rather than
 * stored items. read gathers the attributes the templates ask about, converts each stored value to
 * a list of texts and files it with setValues; the lookups then search that short list by key.
 */
#include "game/VLQuizItem.h"

#include <algorithm>

#include "document/VLDocument.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"

namespace {

// A list gives its elements; any other value is one answer on its own.
QStringList textValues(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList texts;
        for (const QVariant &element : value.toList()) {
            // Null elements are dropped, so a list can come out empty. Such an attribute still
            // gets an entry: holdsValues is true for it while valuesFor returns nothing.
            if (!element.isNull())
                texts << element.toString();
        }
        return texts;
    }
    return {value.toString()};
}

} // namespace

QStringList VLQuizItem::valuesFor(const QString &key) const
{
    for (const auto &[name, list] : values) {
        if (name == key)
            return list;
    }
    return {};
}

bool VLQuizItem::holdsValues(const QString &key) const
{
    return std::any_of(values.cbegin(), values.cend(), [&key](const auto &entry) { return entry.first == key; });
}

void VLQuizItem::setValues(const QString &key, const QStringList &list)
{
    // Replaces an existing entry, which keeps each key in the list once; the lookups stop at the
    // first match and rely on that.
    for (auto &[name, held] : values) {
        if (name == key) {
            held = list;
            return;
        }
    }
    values.append({key, list});
}

QList<VLQuizItem> VLQuizItem::read(
    const VLDocument &document, const QStringList &oids, const QList<VLQuizQuestionTemplate> &templates)
{
    // Each attribute is read once per item, however many templates ask about it.
    QList<std::pair<QString, VLQuizQuestionTemplate::AnswerType>> keys;
    for (const VLQuizQuestionTemplate &question : templates) {
        // The type is part of the pair because it decides how the value is read below.
        const std::pair key {question.toKey, question.type};
        if (!question.toKey.isEmpty() && !keys.contains(key))
            keys << key;
    }
    QList<VLQuizItem> items;
    items.reserve(oids.size());
    for (const QString &oid : oids) {
        const VLItem *stored = document.itemForOid(oid);
        if (!stored)
            continue;
        VLQuizItem item {oid, stored->value(VLAttributeKey::title).toString(), {}};
        for (const auto &[key, type] : keys) {
            const QVariant value = stored->value(key);
            if (value.isNull() || !value.isValid())
                continue;
            if (type == VLQuizQuestionTemplate::AnswerType::Year) {
                bool isNumber = false;
                const int year = value.toInt(&isNumber);
                // A value that does not convert to a whole number leaves no entry, so the item is
                // no candidate for that year.
                if (isNumber)
                    item.setValues(key, {QString::number(year)});
            } else {
                item.setValues(key, textValues(value));
            }
        }
        items << item;
    }
    return items;
}
