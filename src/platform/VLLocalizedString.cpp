#include "platform/VLLocalizedString.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QVariantMap>

#include "platform/VLBundle.h"

namespace {

// The English text of a key in a table, from the tables the program ships (strings/<table>.json),
// read once each; empty when the table has no entry.
QString englishText(const QString &table, const QString &key)
{
    static QMutex mutex;
    static QHash<QString, QHash<QString, QString>> tables;
    const QMutexLocker lock(&mutex);
    auto found = tables.constFind(table);
    if (found == tables.constEnd()) {
        QHash<QString, QString> entries;
        const QVariantMap stored = VLBundle::jsonForResource(QStringLiteral("strings/") + table).toMap();
        for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry)
            entries.insert(entry.key(), entry.value().toString());
        found = tables.insert(table, entries);
    }
    return found->value(key);
}

} // namespace

QString VLLocalizedString(const QString &key, const QString &table)
{
    const QString tableName = table.isEmpty() ? QStringLiteral("Localizable") : table;
    const QByteArray context = tableName.toUtf8();
    const QByteArray source = key.toUtf8();
    const QString translation = QCoreApplication::translate(context.constData(), source.constData());
    // translate() answers the key decoded again when no translation is installed for it; then the
    // shipped English text stands, or the caller's own text where the key is already English.
    if (translation != QString::fromUtf8(source))
        return translation;
    const QString english = englishText(tableName, key);
    return english.isEmpty() ? key : english;
}
