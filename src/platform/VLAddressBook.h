#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The user's address book: the vCard files (.vcf) in a folder and its subfolders, read once when
// the address book is made. The folder is named by the user default "Address Book Folder Key",
// else it is the "contacts" folder of the user's data folder. Files that cannot be read or are no
// well-formed vCard files are skipped; no folder or no files means no people.
class VLAddressBook
{
public:
    struct Person
    {
        QString firstName;
        QString lastName;
        QString primaryEmail; // empty when the person has no address
    };

    // A named group of people: a category of the people's cards, or a group card (KIND:group)
    // whose MEMBER entries name people by their UID.
    struct Group
    {
        QString name;
        QList<qsizetype> members; // indexes into people(), each once, in address-book order
    };

    static const QString folderKey;

    // The folder named in the user defaults, else defaultFolder().
    static QString folder();
    static QString defaultFolder();

    explicit VLAddressBook(const QString &folder);

    // In address-book order: files by path, cards in file order.
    const QList<Person> &people() const { return m_people; }
    // The person whose card has the unique identifier as its UID, or as the X-ABUID that cards
    // exported from another address book carry (letter case, white space around it and a
    // "urn:uuid:" prefix aside); nothing when no card has it. Where two cards share one, the first.
    std::optional<Person> personWithUniqueId(const QString &identifier) const;
    // In the order they are found: the categories of the people, then the group cards.
    const QList<Group> &groups() const { return m_groups; }

private:
    Group &groupNamed(const QString &name);

    QList<Person> m_people;
    QList<Group> m_groups;
    QHash<QString, qsizetype> m_personByUniqueId;
};
