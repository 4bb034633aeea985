/*
 * Holds what libraries have in common in one static ClassValues and one static table of currency
 * formatters. The people come from peopleOf(), run on the user's address book when they are first
 * asked for, or on a given book through loadPeopleFromAddressBook(); the result stays until that
 * method replaces it. The formatters are built together on the first request and do not change
 * after. Nothing here locks, so the shared values rely on use from one thread.
 */
#include "model/VLLibraryDefaults.h"

#include <map>
#include <optional>

#include "foundation/StringCategory.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLLocaleTables.h"
#include "platform/VLAddressBook.h"

namespace {

const QString lendingGroupName = QStringLiteral("Vellumo");

struct People
{
    QStringList names;
    QVariantMap emails;
};

struct ClassValues
{
    std::optional<People> people;
    QString defaultLocaleCode;
    QString defaultCurrencyCode;
};

ClassValues &classValues()
{
    static ClassValues values;
    return values;
}

// Works in two passes: first the places of the chosen people in the book, in group order or,
// without a lending group, in book order; then their names and addresses. A lending group without
// members still counts, so the result is then empty rather than everybody.
People peopleOf(const VLAddressBook &addressBook)
{
    QList<qsizetype> chosen;
    bool hasLendingGroup = false;
    for (const VLAddressBook::Group &group : addressBook.groups()) {
        if (group.name.compare(lendingGroupName, Qt::CaseInsensitive) == 0) {
            hasLendingGroup = true;
            for (const qsizetype member : group.members) {
                if (!chosen.contains(member))
                    chosen.append(member);
            }
        }
    }
    if (!hasLendingGroup) {
        for (qsizetype index = 0; index < addressBook.people().size(); ++index)
            chosen.append(index);
    }

    People people;
    for (const qsizetype index : std::as_const(chosen)) {
        const VLAddressBook::Person &person = addressBook.people().at(index);
        const QString name
            = VLCategory::stringByTrimmingWhitespace(person.firstName + QLatin1Char(' ') + person.lastName);
        // A name of blanks only would offer an empty borrower.
        if (name.isEmpty())
            continue;
        people.names.append(name);
        // Two people called "Ann Lee" give two names but one entry here: the later address
        // replaces the earlier one, and a later person without an address leaves it.
        if (!person.primaryEmail.isEmpty())
            people.emails.insert(name, person.primaryEmail);
    }
    return people;
}

// The people, reading the user's address book the first time.
const People &loadedPeople(ClassValues &values)
{
    // An address book without people still fills the optional, so it is not read again at the next
    // request.
    if (!values.people)
        values.people = peopleOf(VLAddressBook(VLAddressBook::folder()));
    return *values.people;
}

using FormatterTable = std::map<QString, VLNumberFormatter>;

FormatterTable makeCurrencyFormatters()
{
    FormatterTable table;
    const QVariantMap &symbols = VLLocaleTables::currencyCodeToCurrencySymbolDict();
    for (const QString &code : VLLocaleTables::priceLocales()) {
        const QString symbol = VLNumberFormatter::quotedLiteral(symbols.value(code, QStringLiteral("$")).toString());
        const bool withoutDecimals = code == QLatin1String("JPY");
        const QString amount = withoutDecimals ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00");
        const QString zero = withoutDecimals ? QStringLiteral("0") : QStringLiteral("0.00");
        // Three patterns, for positive, zero and negative amounts. Quoting aside, the symbol "$"
        // gives "$#,##0.00;$0.00;-$#,##0.00"; JPY has no decimals in any of them.
        VLNumberFormatter formatter(
            symbol + amount + QLatin1Char(';') + symbol + zero + QStringLiteral(";-") + symbol + amount);
        // A negative amount typed into a price field is refused.
        formatter.setMinimum(0.0);
        if (code == QLatin1String("EUR") || code == QLatin1String("BRL"))
            formatter.setDecimalSeparator(QStringLiteral(","));
        table.try_emplace(code, formatter);
    }
    return table;
}

} // namespace

QStringList VLLibraryDefaults::peopleFromAddressBook()
{
    return loadedPeople(classValues()).names;
}

QVariantMap VLLibraryDefaults::peopleFromAddressBookEmailDict()
{
    return loadedPeople(classValues()).emails;
}

void VLLibraryDefaults::loadPeopleFromAddressBook(const VLAddressBook &addressBook)
{
    classValues().people = peopleOf(addressBook);
}

QString VLLibraryDefaults::defaultLocaleCode()
{
    return classValues().defaultLocaleCode;
}

QString VLLibraryDefaults::defaultCurrencyCode()
{
    return classValues().defaultCurrencyCode;
}

void VLLibraryDefaults::setDefaultLocaleCode(const QString &code)
{
    classValues().defaultLocaleCode = code;
}

void VLLibraryDefaults::setDefaultCurrencyCode(const QString &code)
{
    classValues().defaultCurrencyCode = code;
}

const VLNumberFormatter *VLLibraryDefaults::formatterForLocale(const QString &code)
{
    static const FormatterTable table = makeCurrencyFormatters();
    const auto formatter = table.find(code);
    // The table stays unchanged once made, so the pointer remains good for the rest of the run;
    // the caller does not own it.
    return formatter == table.end() ? nullptr : &formatter->second;
}
