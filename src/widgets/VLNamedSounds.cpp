#include "widgets/VLNamedSounds.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include "platform/VLBundle.h"

const QString VLNamedSounds::scanBeep = QStringLiteral("ScanBeep");
const QString VLNamedSounds::systemBeep = QStringLiteral("beep");

namespace {

VLNamedSounds::Listener &listener()
{
    static VLNamedSounds::Listener current;
    return current;
}

// One effect per sound, loaded on first use and kept, so a run of scans does not read the file
// again; the application owns them.
QSoundEffect *effectNamed(const QString &name)
{
    static QHash<QString, QPointer<QSoundEffect>> effects;
    QPointer<QSoundEffect> &effect = effects[name];
    if (effect)
        return effect;
    const QString path = VLBundle::pathForResource(QStringLiteral("sounds/") + name, QStringLiteral("wav"));
    if (path.isEmpty() || !QCoreApplication::instance())
        return nullptr;
    effect = new QSoundEffect(QCoreApplication::instance());
    effect->setSource(QUrl(QStringLiteral("qrc") + path));
    return effect;
}

} // namespace

void VLNamedSounds::play(const QString &name)
{
    if (listener()) {
        listener()(name);
        return;
    }
    if (QSoundEffect *effect = effectNamed(name)) {
        // A sound still playing starts again, as a second scan is heard as a second tone.
        effect->stop();
        effect->play();
    }
}

void VLNamedSounds::beep()
{
    if (listener()) {
        listener()(systemBeep);
        return;
    }
    QApplication::beep();
}

void VLNamedSounds::setListener(Listener newListener)
{
    listener() = std::move(newListener);
}
