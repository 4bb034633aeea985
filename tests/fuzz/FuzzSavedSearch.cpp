#include <QVariantList>

#include "FuzzInput.h"
#include "model/VLSmartListRule.h"
#include "model/VLSmartListSavedSearch.h"
#include "platform/VLPropertyList.h"

// The input is a smart list's stored rules; the saved-search file written from them must stay a
// readable property list whatever the rules hold.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariant stored = VLPropertyList::fromData(VLFuzz::bytes(data, size));
    QList<VLSmartListRule> rules;
    for (const QVariant &qualifier : stored.toList())
        rules.append(VLSmartListRule(qualifier.toMap()));
    for (const bool useAnd : {true, false}) {
        const QString query
            = VLSmartListSavedSearch::rawQuery(rules, useAnd, QStringLiteral("com.kestrova.vellumo.book"));
        const QString file = VLSmartListSavedSearch::propertyListText(query);
        if (VLPropertyList::fromData(file.toUtf8()).typeId() != QMetaType::QVariantMap)
            abort();
    }
    return 0;
}
