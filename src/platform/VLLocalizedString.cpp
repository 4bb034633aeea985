#include "platform/VLLocalizedString.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QVariantMap>
#include <atomic>
#include <utility>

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

// Grows whenever a translator is installed or removed: the texts found before may have changed.
std::atomic<quint64> g_translationsVersion {0};
// Whether the watch below is in place, so that texts found may be kept.
std::atomic<bool> g_watchingTranslations {false};

// Every translator installed or removed is told to the application object as a language change.
// Filtering that object's events sees the events of all its thread's objects too; the test of an
// event's type is all this costs them.
class TranslationWatch : public QObject
{
public:
    explicit TranslationWatch(QObject *application)
        : QObject(application)
    {
        application->installEventFilter(this);
        g_watchingTranslations = true;
    }
    ~TranslationWatch() override
    {
        g_watchingTranslations = false;
        ++g_translationsVersion;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++g_translationsVersion;
        return QObject::eventFilter(watched, event);
    }
};

// Whether found texts may be kept: only while the application's translators are watched, which
// begins with the first text asked for on its thread.
bool translationsWatched()
{
    if (g_watchingTranslations)
        return true;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return false;
    new TranslationWatch(application);
    return true;
}

QString lookedUp(const QString &key, const QString &table)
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

} // namespace

QString VLLocalizedString(const QString &key, const QString &table)
{
    // The same few texts are asked for again and again (a status word for every code of a long
    // look-up); each thread keeps those it found while the translators stay as they were. Callers
    // may ask with texts of their own, so the kept texts start over once there are many.
    constexpr qsizetype keptTexts = 4096;
    struct Kept
    {
        quint64 version = 0;
        QHash<std::pair<QString, QString>, QString> texts;
    };
    thread_local Kept kept;
    if (!translationsWatched())
        return lookedUp(key, table);
    const quint64 version = g_translationsVersion;
    if (kept.version != version || kept.texts.size() >= keptTexts) {
        kept.texts.clear();
        kept.version = version;
    }
    const std::pair<QString, QString> name(table, key);
    auto found = kept.texts.constFind(name);
    if (found == kept.texts.cend())
        found = kept.texts.insert(name, lookedUp(key, table));
    return *found;
}
