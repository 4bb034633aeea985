#include "platform/VLUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/VLPropertyList.h"
#include "platform/VLXmlText.h"

namespace {

const QString settingsFileName = QStringLiteral("Vellumo.plist");

// The settings file is an XML property list, so every value keeps its type (an integer stays an
// integer, a dictionary a dictionary) and the file can be read by hand.
bool readPropertyList(QIODevice &device, QSettings::SettingsMap &map)
{
    const QVariant value = VLPropertyList::fromData(device.readAll());
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    map = value.toMap();
    return true;
}

bool writePropertyList(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray data = VLPropertyList::toData(QVariant(map), VLPropertyList::Format::Xml);
    return !data.isEmpty() && device.write(data) == data.size();
}

QSettings::Format propertyListFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("plist"), readPropertyList, writePropertyList);
    return format;
}

QString &standardFolder()
{
    static QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vellumo");
    return folder;
}

std::unique_ptr<VLUserDefaults> &standardInstance()
{
    static std::unique_ptr<VLUserDefaults> instance;
    return instance;
}

} // namespace

VLUserDefaults &VLUserDefaults::standardUserDefaults()
{
    auto &instance = standardInstance();
    if (!instance)
        instance = std::make_unique<VLUserDefaults>(standardFolder());
    return *instance;
}

void VLUserDefaults::setStandardFolder(const QString &folder)
{
    if (auto &instance = standardInstance())
        instance->synchronize();
    standardFolder() = folder;
    standardInstance().reset();
}

VLUserDefaults::VLUserDefaults(const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + settingsFileName;
    m_settings = std::make_unique<QSettings>(path, propertyListFormat());
    if (m_settings->status() == QSettings::FormatError) {
        // The next write would replace the whole file with only the new keys: keep what the user
        // had where it can be recovered by hand, and start afresh.
        m_settings.reset();
        const QString keptPath = path + QStringLiteral(".unreadable");
        QFile::remove(keptPath);
        QFile::rename(path, keptPath);
        qWarning("VLUserDefaults: %s could not be read and was kept as %s", qUtf8Printable(path), qUtf8Printable(keptPath));
        m_settings = std::make_unique<QSettings>(path, propertyListFormat());
    }
}

VLUserDefaults::~VLUserDefaults()
{
    m_settings->sync();
}

QVariant VLUserDefaults::objectForKey(const QString &key) const
{
    return m_settings->value(key);
}

QString VLUserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QVariantList VLUserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap VLUserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

bool VLUserDefaults::boolForKey(const QString &key) const
{
    return objectForKey(key).toBool();
}

qlonglong VLUserDefaults::integerForKey(const QString &key) const
{
    return objectForKey(key).toLongLong();
}

bool VLUserDefaults::hasKey(const QString &key) const
{
    return m_settings->contains(key);
}

void VLUserDefaults::setObject(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    // A value with no property-list form would make the whole file unwritable, and one with a
    // character XML leaves out would not read back as it was set.
    if (VLPropertyList::toData(value, VLPropertyList::Format::Xml).isEmpty() || VLXmlText::withoutUncarriable(value)) {
        qWarning("VLUserDefaults: the value for \"%s\" cannot be stored", qUtf8Printable(key));
        return;
    }
    m_settings->setValue(key, value);
}

void VLUserDefaults::removeObject(const QString &key)
{
    m_settings->remove(key);
}

bool VLUserDefaults::synchronize()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString VLUserDefaults::filePath() const
{
    return m_settings->fileName();
}

void VLUserDefaults::postDefaultsChanged()
{
    Q_EMIT defaultsChanged();
}
