#include "VLDocument.h"

#include "model/VLLibraryDefaults.h"

QStringList VLDocument::peopleFromAddressBook()
{
    return VLLibraryDefaults::peopleFromAddressBook();
}

QVariantMap VLDocument::peopleFromAddressBookEmailDict()
{
    return VLLibraryDefaults::peopleFromAddressBookEmailDict();
}

void VLDocument::loadPeopleFromAddressBook(const VLAddressBook &addressBook)
{
    VLLibraryDefaults::loadPeopleFromAddressBook(addressBook);
}

QString VLDocument::defaultLocaleCode()
{
    return VLLibraryDefaults::defaultLocaleCode();
}

QString VLDocument::defaultCurrencyCode()
{
    return VLLibraryDefaults::defaultCurrencyCode();
}

void VLDocument::setDefaultLocaleCode(const QString &code)
{
    VLLibraryDefaults::setDefaultLocaleCode(code);
}

void VLDocument::setDefaultCurrencyCode(const QString &code)
{
    VLLibraryDefaults::setDefaultCurrencyCode(code);
}

const VLNumberFormatter *VLDocument::formatterForLocale(const QString &code)
{
    return VLLibraryDefaults::formatterForLocale(code);
}
