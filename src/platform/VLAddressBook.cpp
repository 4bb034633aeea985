/*
 * Reads the vCard files under a folder into a list of people and a list of named groups, all
 * within the constructor; the lookups afterwards only consult what it stored. People are referred
 * to by their index in m_people, both from the groups and from the hash of unique identifiers.
 * Group cards are set aside until all files are read, because a group may name a person whose card
 * comes in a later file.
 */
#include "platform/VLAddressBook.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>

#include "platform/VLUserDefaults.h"
#include "platform/VLVCardReader.h"

const QString VLAddressBook::folderKey = QStringLiteral("Address Book Folder Key");

namespace {

// No address book comes near this; a larger file is something else and is not read into memory.
constexpr qint64 largestFileSize = 64 * 1024 * 1024;

QStringList vCardFiles(const QString &folder)
{
    QStringList files;
    QDirIterator iterator(
        folder, {QStringLiteral("*.vcf")}, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (iterator.hasNext())
        files.append(iterator.next());
    // The iterator promises no order; sorting fixes the order of the people and which of two cards
    // with the same identifier comes first.
    files.sort();
    return files;
}

// MEMBER entries name a card as "urn:uuid:<uid>" while the card's UID may be written bare.
QString uniqueIdKey(const QString &uid)
{
    static const QString uuidScheme = QStringLiteral("urn:uuid:");
    // For example, " URN:UUID:AB-1 " and "ab-1" both become "ab-1".
    QString key = uid.trimmed();
    if (key.startsWith(uuidScheme, Qt::CaseInsensitive))
        key.remove(0, uuidScheme.size());
    return key.toLower();
}

} // namespace

QString VLAddressBook::folder()
{
    const QString folder = VLUserDefaults::standardUserDefaults().stringForKey(folderKey);
    return folder.isEmpty() ? defaultFolder() : folder;
}

QString VLAddressBook::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/contacts");
}

VLAddressBook::VLAddressBook(const QString &folder)
{
    // An empty path would make the iterator read the working folder.
    if (folder.isEmpty())
        return;
    QList<VLVCardReader::Card> groupCards;
    for (const QString &path : vCardFiles(folder)) {
        QFile file(path);
        if (file.size() > largestFileSize || !file.open(QIODevice::ReadOnly))
            continue;
        const auto cards = VLVCardReader::read(file.readAll());
        if (!cards)
            continue;
        for (const VLVCardReader::Card &card : *cards) {
            if (card.kind == QLatin1String("group")) {
                groupCards.append(card);
                continue;
            }
            // Taken before the append, so it is the position the new person gets.
            const qsizetype index = m_people.size();
            m_people.append({card.firstName, card.lastName, card.primaryEmail});
            for (const QString &uid : {card.uid, card.addressBookUid}) {
                // A card without an identifier gives an empty key and is not entered; a key
                // already present keeps its first person.
                if (const QString key = uniqueIdKey(uid); !key.isEmpty() && !m_personByUniqueId.contains(key))
                    m_personByUniqueId.insert(key, index);
            }
            for (const QString &category : card.categories)
                groupNamed(category).members.append(index);
        }
    }
    for (const VLVCardReader::Card &card : std::as_const(groupCards)) {
        if (card.formattedName.isEmpty())
            continue;
        Group &group = groupNamed(card.formattedName);
        for (const QString &member : card.members) {
            // Members that match no card read here are left out of the group.
            const auto person = m_personByUniqueId.constFind(uniqueIdKey(member));
            if (person != m_personByUniqueId.cend())
                group.members.append(*person);
        }
    }
    for (Group &group : m_groups) {
        // std::unique drops only neighbouring repeats, so the sort must come first: 3, 1, 3
        // becomes 1, 3, 3 and then 1, 3.
        std::sort(group.members.begin(), group.members.end());
        group.members.erase(std::unique(group.members.begin(), group.members.end()), group.members.end());
    }
}

std::optional<VLAddressBook::Person> VLAddressBook::personWithUniqueId(const QString &identifier) const
{
    const auto person = m_personByUniqueId.constFind(uniqueIdKey(identifier));
    if (person == m_personByUniqueId.cend())
        return std::nullopt;
    return m_people.at(*person);
}

// Finds the group by its exact name or adds an empty one, so a category and a group card of the
// same name fill one group. The reference holds only until the next group is added.
VLAddressBook::Group &VLAddressBook::groupNamed(const QString &name)
{
    const auto group = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group &g) { return g.name == name; });
    if (group != m_groups.end())
        return *group;
    m_groups.append({name, {}});
    return m_groups.last();
}
