#pragma once

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "app/VLAppDefaults.h"
#include "app/VLPreferencesController.h"
#include "document/VLDocumentKind.h"
#include "document/VLDocumentSettings.h"
#include "platform/VLUserDefaults.h"

// Settings that note every write, removal and synchronisation, and every defaults-changed signal,
// in the order they happen ("set Key", "remove Key", "synchronize", "changed").
class RecordingDefaults : public VLUserDefaults
{
public:
    explicit RecordingDefaults(const QString &folder)
        : VLUserDefaults(folder)
    {
        QObject::connect(
            this, &VLUserDefaults::defaultsChanged, this, [this] { steps.append(QStringLiteral("changed")); });
    }

    void setObject(const QString &key, const QVariant &value) override
    {
        steps.append(QStringLiteral("set ") + key);
        VLUserDefaults::setObject(key, value);
    }
    void removeObject(const QString &key) override
    {
        steps.append(QStringLiteral("remove ") + key);
        VLUserDefaults::removeObject(key);
    }
    bool synchronize() override
    {
        steps.append(QStringLiteral("synchronize"));
        return VLUserDefaults::synchronize();
    }

    QStringList steps;
};

// An open library as far as the defaults go: it applies them whenever they change, and notes what it
// found.
class FakeDocument : public QObject
{
public:
    explicit FakeDocument(const VLUserDefaults &defaults)
    {
        connect(&defaults, &VLUserDefaults::defaultsChanged, this, [this, &defaults] {
            ++applied;
            settings = VLDocumentSettings::read(defaults, &VLDocumentKind::book());
        });
    }

    QString associateTagSuffix() const { return settings.associateTagURLSuffix; }

    int applied = 0;
    VLDocumentSettings settings;
};

// A preferences window over settings of the test's own, with no window frame kept from another
// test.
class PreferencesFixture : public ::testing::Test
{
public:
    static const QString frameKey;

    void SetUp() override { fresh(); }

    // Starts again from empty settings in a folder of their own, without a window.
    void fresh()
    {
        controller.reset();
        defaults.reset();
        VLUserDefaults::standardUserDefaults().removeObject(frameKey);
        m_folder = std::make_unique<QTemporaryDir>();
        defaults = std::make_unique<RecordingDefaults>(m_folder->path());
    }

    // The settings a first run leaves behind.
    void writeFirstRun() { VLAppDefaults::writeFirstRunValuesIfNeeded(*defaults); }

    // Opens the window (the test's own, or one over the settings) as the Preferences command does;
    // what loading writes is kept in loadSteps.
    VLPreferencesController &open(std::unique_ptr<VLPreferencesController> window = nullptr)
    {
        controller = window ? std::move(window) : std::make_unique<VLPreferencesController>(*defaults);
        defaults->steps.clear();
        controller->showPanel();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller.get()));
        loadSteps = defaults->steps;
        defaults->steps.clear();
        return *controller;
    }

    // The same settings as a later run of the program finds them on disk.
    std::unique_ptr<VLUserDefaults> reread() const { return std::make_unique<VLUserDefaults>(m_folder->path()); }

    template <typename T> T *child(const QString &name) const
    {
        T *found = controller->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // The steps of one full write of the window's keys, in the order every write takes.
    static QStringList fullWriteSteps(const QStringList &absentKeys = {});

    // Destroyed in the reverse order: the window before the settings it writes to, and those before
    // their folder.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<RecordingDefaults> defaults;
    std::unique_ptr<VLPreferencesController> controller;
    QStringList loadSteps;
};

inline const QString PreferencesFixture::frameKey = QStringLiteral("NSWindow Frame PreferencesWindow");

inline QStringList PreferencesFixture::fullWriteSteps(const QStringList &absentKeys)
{
    const QStringList order = {
        QStringLiteral("Associate Tag Key"),
        QStringLiteral("Locale Books Array"),
        QStringLiteral("Locale Music Array"),
        QStringLiteral("Locale Movies Array"),
        QStringLiteral("Locale Comics Array"),
        QStringLiteral("Statistics Display Key"),
        QStringLiteral("Cover Images State Key"),
        QStringLiteral("Speak Titles State Key"),
        QStringLiteral("Allow Spotlight Key"),
        QStringLiteral("Spotlight View Key"),
        QStringLiteral("Default Locale Key"),
        QStringLiteral("Default Currency Key"),
        QStringLiteral("LOC State Key"),
        QStringLiteral("Sharing State Key"),
        QStringLiteral("Shared Libraries Key"),
    };
    QStringList steps;
    for (const QString &key : order) {
        steps.append(QStringLiteral("remove ") + key);
        if (key != QStringLiteral("LOC State Key") && !absentKeys.contains(key))
            steps.append(QStringLiteral("set ") + key);
    }
    steps << QStringLiteral("synchronize") << QStringLiteral("changed");
    return steps;
}
