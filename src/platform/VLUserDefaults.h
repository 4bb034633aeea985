#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

// The user's settings, kept under the keys the rest of the program names them by ("First Run Key",
// "Locale Books Array"...). Values are any QVariant a property list can hold, arrays and
// dictionaries too. There are no registered defaults: a key never written reads as nothing.
class VLUserDefaults
{
public:
    // The settings of the running program, kept in the folder set with setStandardFolder() or, by
    // default, in the user's configuration folder.
    static VLUserDefaults &standardUserDefaults();

    // Moves the standard settings to another folder (a test, a second profile). The settings
    // already written stay where they were.
    static void setStandardFolder(const QString &folder);

    // Settings kept in the given folder, apart from the standard ones.
    explicit VLUserDefaults(const QString &folder);
    ~VLUserDefaults();

    QVariant objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    qlonglong integerForKey(const QString &key) const;
    bool hasKey(const QString &key) const;

    void setObject(const QString &key, const QVariant &value);
    void removeObject(const QString &key);

    // Writes pending changes to disk and reads those of other instances.
    bool synchronize();

    QString filePath() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
