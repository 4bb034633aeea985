/*
 * Exercises a key-value store of settings that lives in a file inside the folder given to its
 * constructor. Most tests write through one instance, call synchronize and read through another on
 * the same folder, so the values they compare have passed through the file and not just through
 * memory. Each test makes its own temporary folder, declared ahead of the stores that use it so
 * that it outlives them. The standard instance differs in that its folder is chosen through a
 * static call.
 */
#include <QDateTime>
#include <QPoint>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "platform/VLUserDefaults.h"

namespace {

TEST(UserDefaults, ValuesKeepTheirTypesAcrossTwoInstances)
{
    QTemporaryDir folder;
    const QVariantList sites{
        QVariantMap{{QStringLiteral("locale"), QStringLiteral("Books_US_LibraryOfCongress")}, {QStringLiteral("activeFlag"), qlonglong(1)}},
    };
    const QVariantMap statistics{{QStringLiteral("itemCount"), qlonglong(1)}, {QStringLiteral("totalPaid"), qlonglong(0)}};
    {
        // The scope ends the writer's life before the reader is built, so the reader cannot borrow
        // anything from a live instance.
        VLUserDefaults defaults(folder.path());
        defaults.setObject(QStringLiteral("Locale Books Array"), sites);
        defaults.setObject(QStringLiteral("Statistics Display Key"), statistics);
        defaults.setObject(QStringLiteral("Cover Images State Key"), qlonglong(1));
        defaults.setObject(QStringLiteral("Default Currency Key"), QStringLiteral("USD"));
        defaults.setObject(QStringLiteral("First Run Key"), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        // A failed write ends the test here, since the checks below all read back what this call
        // stored.
        ASSERT_TRUE(defaults.synchronize());
    }
    VLUserDefaults reader(folder.path());
    EXPECT_EQ(reader.arrayForKey(QStringLiteral("Locale Books Array")), sites);
    EXPECT_EQ(reader.dictionaryForKey(QStringLiteral("Statistics Display Key")), statistics);
    // Comparing two QVariants converts between number types, so an int 1 would equal a qlonglong
    // 1. The type id is what shows that the integer came back 64 bits wide.
    EXPECT_EQ(reader.objectForKey(QStringLiteral("Cover Images State Key")).typeId(), QMetaType::LongLong);
    EXPECT_TRUE(reader.boolForKey(QStringLiteral("Cover Images State Key")));
    EXPECT_EQ(reader.stringForKey(QStringLiteral("Default Currency Key")), QStringLiteral("USD"));
    EXPECT_EQ(reader.objectForKey(QStringLiteral("First Run Key")).typeId(), QMetaType::QDateTime);
}

TEST(UserDefaults, ASecondInstanceSeesChangesAfterSynchronize)
{
    QTemporaryDir folder;
    VLUserDefaults writer(folder.path());
    VLUserDefaults reader(folder.path());
    writer.setObject(QStringLiteral("Sharing State Key"), true);
    // The writer has to go first. The reader was built before the value was set, and if it
    // refreshed first it would look at the folder before the writer's synchronize.
    writer.synchronize();
    reader.synchronize();
    EXPECT_TRUE(reader.boolForKey(QStringLiteral("Sharing State Key")));
}

TEST(UserDefaults, MissingKeysAndWrongKindsReadAsNothing)
{
    QTemporaryDir folder;
    VLUserDefaults defaults(folder.path());
    defaults.setObject(QStringLiteral("Default Locale Key"), QStringLiteral("US"));
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("Associate Tag Key")).isValid());
    // The lookup one line up comes first on purpose of the check: reading a missing key must not
    // create it.
    EXPECT_FALSE(defaults.hasKey(QStringLiteral("Associate Tag Key")));
    // The key exists but holds text, and the container getters answer with something empty instead
    // of converting: "US" does not become a list of one.
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("Default Locale Key")).isEmpty());
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("Default Locale Key")).isEmpty());
    // A missing number reads as 0, so a caller who must tell it from a stored 0 has to ask hasKey.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Missing")), 0);
}

TEST(UserDefaults, RemovingAndRefusingValues)
{
    QTemporaryDir folder;
    VLUserDefaults defaults(folder.path());
    defaults.setObject(QStringLiteral("Speak Titles State Key"), true);
    // Storing an invalid QVariant removes the key; it does not stay behind with an empty value.
    defaults.setObject(QStringLiteral("Speak Titles State Key"), QVariant());
    EXPECT_FALSE(defaults.hasKey(QStringLiteral("Speak Titles State Key")));

    // Stored before the refused value, to show that the refusal neither makes synchronize fail nor
    // costs the file its other entry.
    defaults.setObject(QStringLiteral("Kept"), qlonglong(3));
    defaults.setObject(QStringLiteral("Odd"), QPoint(1, 2)); // no property-list form: refused
    EXPECT_FALSE(defaults.hasKey(QStringLiteral("Odd")));
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(VLUserDefaults(folder.path()).integerForKey(QStringLiteral("Kept")), 3);
}

TEST(UserDefaults, TextXmlCannotHoldIsRefused)
{
    QTemporaryDir folder;
    VLUserDefaults defaults(folder.path());
    defaults.setObject(QStringLiteral("Kept"), QStringLiteral("fine"));
    // The literal is split because a hex escape takes in every hex digit that follows: \x0Bb would
    // be the single character 0xBB. The vertical tab 0x0B is a control character that XML 1.0 does
    // not allow.
    defaults.setObject(QStringLiteral("Broken"), QStringLiteral("a\x0B" "b"));
    EXPECT_FALSE(defaults.hasKey(QStringLiteral("Broken")));
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(VLUserDefaults(folder.path()).stringForKey(QStringLiteral("Kept")), QStringLiteral("fine"));
}

TEST(UserDefaults, AnUnreadableFileIsKeptAsideNotOverwritten)
{
    QTemporaryDir folder;
    // The tags are well formed; the damage is in the value, as 12x is no integer.
    const QByteArray damaged = "<plist><dict><key>keep</key><integer>12x</integer></dict></plist>";
    QString path;
    {
        // Built only to learn the path the store uses. It is gone before the file is written by
        // hand, so it cannot replace the damaged content.
        VLUserDefaults defaults(folder.path());
        path = defaults.filePath();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    VLUserDefaults defaults(folder.path());
    defaults.setObject(QStringLiteral("First Run Key"), true);
    ASSERT_TRUE(defaults.synchronize());
    QFile kept(path + QStringLiteral(".unreadable"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_TRUE(VLUserDefaults(folder.path()).boolForKey(QStringLiteral("First Run Key")));
}

TEST(UserDefaults, StandardDefaultsCanMoveToAnotherFolder)
{
    QTemporaryDir folder;
    VLUserDefaults::setStandardFolder(folder.path());
    VLUserDefaults::standardUserDefaults().setObject(QStringLiteral("Default Locale Key"), QStringLiteral("GB"));
    VLUserDefaults::standardUserDefaults().synchronize();
    EXPECT_TRUE(VLUserDefaults::standardUserDefaults().filePath().startsWith(folder.path()));
    // A separate instance finds the value, so the standard one really wrote into this folder and
    // did not merely report the path.
    EXPECT_EQ(VLUserDefaults(folder.path()).stringForKey(QStringLiteral("Default Locale Key")), QStringLiteral("GB"));
}

TEST(UserDefaults, WritingTellsNobodyUntilTheChangeIsPosted)
{
    QTemporaryDir folder;
    VLUserDefaults defaults(folder.path());
    QSignalSpy changes(&defaults, &VLUserDefaults::defaultsChanged);
    defaults.setObject(QStringLiteral("Associate Tag Key"), QStringLiteral("abc"));
    defaults.removeObject(QStringLiteral("Default Locale Key"));
    EXPECT_EQ(changes.count(), 0);
    // Storing and removing are silent, and one post covers both edits. Code that changes settings
    // can group its edits this way, but has to post the change itself.
    defaults.postDefaultsChanged();
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
