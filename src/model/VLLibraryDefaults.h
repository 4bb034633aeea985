#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class VLAddressBook;
class VLNumberFormatter;

// What every library of the running program shares: the people offered as borrowers, the default
// country and currency codes and one currency formatter per currency code. The library document
// offers them under its own name; the items ask here. They are used on the main thread only;
// work on another thread gets the values it needs handed over.
class VLLibraryDefaults
{
public:
    // The names of the people in the user's address book ("first last", trimmed), read once on
    // first use: the members of the groups named "Vellumo" in any case, each once, or everybody
    // when there is no such group. A name may occur twice; people without a name are left out.
    static QStringList peopleFromAddressBook();
    // Name -> primary e-mail address of those people; a later person of the same name wins.
    static QVariantMap peopleFromAddressBookEmailDict();
    // Replaces the people with those of the given address book.
    static void loadPeopleFromAddressBook(const VLAddressBook &addressBook);

    // The codes last set; empty until the user defaults are first applied.
    static QString defaultLocaleCode();
    static QString defaultCurrencyCode();
    static void setDefaultLocaleCode(const QString &code);
    static void setDefaultCurrencyCode(const QString &code);

    // The shared currency formatter of a currency code, made once for every code of the price
    // currencies; nullptr for any other code.
    static const VLNumberFormatter *formatterForLocale(const QString &code);
};
