#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

// The user's settings, kept under the keys the rest of the program names them by ("First Run Key",
// "Locale Books Array"...). Values are any QVariant a property list can hold, arrays and
// dictionaries too. There are no registered defaults: a key never written reads as nothing.
//
// Writing a key tells nobody: whoever changes settings that others follow (the preferences
// window writes all its keys at once) calls postDefaultsChanged() when done, so that every open
// library applies them once rather than once per key.
class VLUserDefaults : public QObject
{
    Q_OBJECT

public:
    // The settings of the running program, kept in the folder set with setStandardFolder() or, by
    // default, in the user's configuration folder.
    static VLUserDefaults &standardUserDefaults();

    // Moves the standard settings to another folder (a test, a second profile). The settings
    // already written stay where they were. The standard settings become a new object, so this is
    // done at start, before anything follows defaultsChanged().
    static void setStandardFolder(const QString &folder);

    // Settings kept in the given folder, apart from the standard ones.
    explicit VLUserDefaults(const QString &folder);
    ~VLUserDefaults() override;

    QVariant objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    qlonglong integerForKey(const QString &key) const;
    bool hasKey(const QString &key) const;

    // Virtual, so that a test can see the order in which a writer stores its keys.
    virtual void setObject(const QString &key, const QVariant &value);
    virtual void removeObject(const QString &key);

    // Writes pending changes to disk and reads those of other instances.
    virtual bool synchronize();

    QString filePath() const;

    // Emits defaultsChanged(), on the calling thread.
    void postDefaultsChanged();

Q_SIGNALS:
    // Settings have changed: whoever applies them reads them again.
    void defaultsChanged();

private:
    std::unique_ptr<QSettings> m_settings;
};
