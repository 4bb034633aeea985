/*
 * Keeps the looks read from a property list and picks the current one by whether the system's
 * appearance is light or dark. The tables are one shared state, filled at the first call of
 * defaultLook or updateDefaultLook. Those calls also install an event filter on the application,
 * which calls updateDefaultLook when the palette changes; a notification goes out only if that
 * selects another look.
 */
#include "foundation/VLLook.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <algorithm>

#include "foundation/ApplicationCategory.h"
#include "foundation/ArrayCategory.h"
#include "foundation/StringCategory.h"
#include "platform/VLBundle.h"
#include "platform/VLNotificationCenter.h"

namespace {

const QString lightKey = QStringLiteral("light");
const QString darkKey = QStringLiteral("dark");

// Follows the application's palette, so that the look changes with the system's appearance.
class PaletteWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees the events of other objects too, hence the
        // comparison with watched.
        if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
            VLLook::updateDefaultLook();
        // The event is not consumed and goes on to its receiver.
        return false;
    }
};

struct LookTables
{
    QList<std::shared_ptr<VLLook>> looks;
    QHash<QString, std::shared_ptr<VLLook>> looksByKey;
    std::shared_ptr<VLLook> current;
    bool loaded = false;
    // Owned by the application object; the pointer clears itself when that is destroyed, so
    // watchPalette can install a new watcher on a later one.
    QPointer<PaletteWatcher> watcher;
};

LookTables &tables()
{
    static LookTables shared;
    return shared;
}

std::shared_ptr<VLLook> lookForPresentAppearance()
{
    return tables().looksByKey.value(VLCategory::isLightAppearance() ? lightKey : darkKey);
}

// Does nothing until a QGuiApplication exists, and is therefore tried again at each loadedTables
// call.
void watchPalette()
{
    LookTables &state = tables();
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (state.watcher || !application)
        return;
    state.watcher = new PaletteWatcher(application);
    application->installEventFilter(state.watcher);
}

LookTables &loadedTables()
{
    LookTables &state = tables();
    if (!state.loaded)
        VLLook::loadLooks(VLBundle::propertyListForResource(QStringLiteral("looks")));
    watchPalette();
    return state;
}

QColor colorForKey(const QVariantMap &entry, const char *key)
{
    return VLLook::colorFromString(entry.value(QLatin1String(key)).toString());
}

} // namespace

VLLook::VLLook(const QVariantMap &entry)
    : m_key(entry.value(QStringLiteral("key")).toString())
    , m_title(entry.value(QStringLiteral("title")).toString())
    , m_detailBackgroundColor1(colorForKey(entry, "detailBackgroundColor1"))
    , m_detailBackgroundColor2(colorForKey(entry, "detailBackgroundColor2"))
    , m_labelActiveColor(colorForKey(entry, "labelActiveColor"))
    , m_labelPassiveColor(colorForKey(entry, "labelPassiveColor"))
    , m_textColor(colorForKey(entry, "textColor"))
{
}

std::shared_ptr<VLLook> VLLook::defaultLook()
{
    return loadedTables().current;
}

// Without a look for the present appearance the current one stays. The new look is stored before
// the notification is posted, so that receivers asking defaultLook get it.
void VLLook::updateDefaultLook()
{
    LookTables &state = loadedTables();
    std::shared_ptr<VLLook> look = lookForPresentAppearance();
    if (!look || look == state.current)
        return;
    state.current = std::move(look);
    VLNotificationCenter::defaultCenter().post(QString::fromLatin1(VLLookChangedNotification));
}

void VLLook::loadLooks(const QVariant &propertyList)
{
    // Must be tables(), not loadedTables(), which calls this method while loaded is still false
    // and would recurse without end.
    LookTables &state = tables();
    state.looks.clear();
    state.looksByKey.clear();
    // Entries that are not dictionaries are left out; an array of none gives no looks.
    for (const QVariant &entry : VLCategory::arrayValue(propertyList)) {
        if (entry.metaType().id() != QMetaType::QVariantMap)
            continue;
        auto look = std::make_shared<VLLook>(entry.toMap());
        state.looks.append(look);
        // Of two entries with the same key the later one is found by key, though both stay in the
        // list.
        state.looksByKey.insert(look->key(), look);
    }
    state.current = lookForPresentAppearance();
    state.loaded = true;
}

// Reads "red:green:blue:alpha", the colours up to 255 and alpha up to 1: "255:0:0:0.5" is
// half-transparent red. Any other number of parts gives opaque black.
QColor VLLook::colorFromString(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 4)
        return QColor(Qt::black);
    const auto component = [&parts](int index, double maximum) {
        // A number too large reads as infinity and is held at the maximum like any other.
        return std::clamp(VLCategory::doubleValue(parts.at(index)), 0.0, maximum) / maximum;
    };
    return QColor::fromRgbF(component(0, 255.0), component(1, 255.0), component(2, 255.0), component(3, 1.0));
}

// The mean of the six colour components, from 0 to 1, with alpha left out. One white and one black
// background give 3 / 6 = 0.5, which isDark counts as light.
double VLLook::backgroundGrayLevel() const
{
    const auto sum = [](const QColor &color) { return color.redF() + color.greenF() + color.blueF(); };
    return (sum(m_detailBackgroundColor1) + sum(m_detailBackgroundColor2)) / 6.0;
}

bool VLLook::isDark() const
{
    return backgroundGrayLevel() < 0.5;
}
