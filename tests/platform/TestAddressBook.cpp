/*
 * Checks how VLAddressBook turns a folder of vCard files into people and groups, and how it finds
 * a person by unique id. The tests that read cards build a book from a fixture folder or a
 * temporary one and compare the results in order, since a group names its members by their index
 * in people(). The test of the folder setting works on the shared user defaults and removes its
 * key at the end.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/VLAddressBook.h"
#include "platform/VLUserDefaults.h"

namespace {

// The bar keeps a missing part visible: "|Curie" has no first name, "Cher|" no last name and "|"
// neither.
QStringList names(const VLAddressBook &book)
{
    QStringList names;
    for (const VLAddressBook::Person &person : book.people())
        names.append(person.firstName + QLatin1Char('|') + person.lastName);
    return names;
}

// Names are matched exactly, case included, so "vellumo" and "Vellumo" are found as two groups; no
// match gives nullptr.
const VLAddressBook::Group *group(const VLAddressBook &book, const QString &name)
{
    for (const VLAddressBook::Group &group : book.groups()) {
        if (group.name == name)
            return &group;
    }
    return nullptr;
}

TEST(AddressBook, ReadsTheVCardFilesOfAFolderAndItsSubfolders)
{
    // John Smith is expected twice: cards with equal names stay separate people.
    const VLAddressBook book(VLTest::fixturePath(QStringLiteral("contacts/everybody")));
    // The broken file and the file that is no .vcf file give nobody.
    EXPECT_EQ(names(book),
        QStringList({"Ada|Lovelace", "|Curie", "|", "John|Smith", "John|Smith", "Cher|", "Pat|O'Brien, Jr.",
            "Yuki|Nakamura", "Chidi|Okafor", "Zoe|Zed"}));
    EXPECT_EQ(book.people().first().primaryEmail, QStringLiteral("ada@work.example"));
    EXPECT_EQ(book.people().at(6).primaryEmail, QStringLiteral("pat@example.org"));
    EXPECT_TRUE(book.groups().isEmpty());
}

TEST(AddressBook, GroupsPeopleByCategoryAndByGroupCard)
{
    const VLAddressBook book(VLTest::fixturePath(QStringLiteral("contacts/group")));
    // Stops here on another count, because the member indexes below stand for positions 0 to 2.
    ASSERT_EQ(book.people().size(), 3);
    QStringList groupNames;
    for (const VLAddressBook::Group &group : book.groups())
        groupNames.append(group.name);
    EXPECT_EQ(groupNames, QStringList({"vellumo", "Friends", "Work", "VELLUMO", "Vellumo", "Vellumo Friends"}));

    const VLAddressBook::Group *card = group(book, QStringLiteral("Vellumo"));
    ASSERT_NE(card, nullptr);
    // Members are found by UID whether or not written as a URN and in any case; unknown ones are dropped.
    EXPECT_EQ(card->members, QList<qsizetype>({0, 2}));
    EXPECT_EQ(group(book, QStringLiteral("vellumo"))->members, QList<qsizetype>({0}));
    EXPECT_EQ(group(book, QStringLiteral("Vellumo Friends"))->members, QList<qsizetype>({1}));
}

TEST(AddressBook, NoFolderMeansNoPeople)
{
    QTemporaryDir empty;
    // A null path, an existing folder without files and a path that does not exist must all give
    // an empty book.
    for (const QString &folder : {QString(), empty.path(), empty.path() + QStringLiteral("/missing")}) {
        const VLAddressBook book(folder);
        EXPECT_TRUE(book.people().isEmpty()) << folder.toStdString();
        EXPECT_TRUE(book.groups().isEmpty()) << folder.toStdString();
    }
}

TEST(AddressBook, FolderComesFromTheUserDefaults)
{
    VLUserDefaults &defaults = VLUserDefaults::standardUserDefaults();
    defaults.removeObject(VLAddressBook::folderKey);
    EXPECT_EQ(VLAddressBook::folder(), VLAddressBook::defaultFolder());
    EXPECT_TRUE(VLAddressBook::defaultFolder().endsWith(QStringLiteral("/contacts")));

    defaults.setObject(VLAddressBook::folderKey, QStringLiteral("/srv/contacts"));
    EXPECT_EQ(VLAddressBook::folder(), QStringLiteral("/srv/contacts"));
    // An empty setting counts as none, so the default folder applies again.
    defaults.setObject(VLAddressBook::folderKey, QString());
    EXPECT_EQ(VLAddressBook::folder(), VLAddressBook::defaultFolder());
    defaults.removeObject(VLAddressBook::folderKey);
}

} // namespace

namespace {

TEST(AddressBookUniqueIds, FindsAPersonByUidOrByTheExportedAddressBookId)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("people.vcf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first card's UID is written as a URN, the second card has only an X-ABUID, and the last
    // two share one UID.
    file.write("BEGIN:VCARD\nVERSION:4.0\nUID:urn:uuid:AB12-CD34\nN:One;Ann;;;\nEMAIL;PREF=1:ann@example.org\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nX-ABUID:7F00-0001:ABPerson\nN:Two;;;;\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nUID:shared\nN:First;;;;\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nUID:shared\nN:Second;;;;\nEND:VCARD\n");
    // Closing writes out what QFile has buffered, so the book reads whole cards.
    file.close();
    const VLAddressBook book(folder.path());
    // The lookup ignores case, outer spaces and the urn:uuid: prefix, but ":ABPerson" belongs to
    // the id, so "7F00-0001" alone finds nobody. Of the two cards with the UID "shared", the first
    // one wins.
    const struct
    {
        const char *identifier;
        const char *lastName; // nullptr: nobody
    } cases[] = {
        {"AB12-CD34", "One"},
        {"urn:uuid:ab12-cd34", "One"},
        {" AB12-CD34 ", "One"},
        {"7F00-0001:ABPerson", "Two"},
        {"7f00-0001:abperson", "Two"},
        {"7F00-0001", nullptr},
        {"shared", "First"},
        {"", nullptr},
        {"nobody", nullptr},
    };
    for (const auto &entry : cases) {
        const std::optional<VLAddressBook::Person> person = book.personWithUniqueId(QString::fromUtf8(entry.identifier));
        if (!entry.lastName) {
            EXPECT_FALSE(person.has_value()) << entry.identifier;
            continue;
        }
        ASSERT_TRUE(person.has_value()) << entry.identifier;
        EXPECT_EQ(person->lastName, QString::fromUtf8(entry.lastName)) << entry.identifier;
    }
    EXPECT_EQ(book.personWithUniqueId(QStringLiteral("AB12-CD34"))->primaryEmail, QStringLiteral("ann@example.org"));
    EXPECT_FALSE(VLAddressBook(QString()).personWithUniqueId(QStringLiteral("AB12-CD34")).has_value());
}

} // namespace
