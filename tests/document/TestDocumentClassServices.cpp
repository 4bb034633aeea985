#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "document/VLDocument.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLLocaleTables.h"
#include "platform/VLAddressBook.h"

namespace {

void loadPeople(const QString &fixture)
{
    VLDocument::loadPeopleFromAddressBook(VLAddressBook(VLTest::fixturePath(fixture)));
}

TEST(DocumentPeople, EverybodyWhenNoGroupIsNamedVellumo)
{
    loadPeople(QStringLiteral("contacts/everybody"));
    // A last name alone has no leading blank, a first name alone no trailing one, a card without
    // a name is left out and two people of the same name both stay.
    EXPECT_EQ(VLDocument::peopleFromAddressBook(),
        QStringList({"Ada Lovelace", "Curie", "John Smith", "John Smith", "Cher", "Pat O'Brien, Jr.", "Yuki Nakamura",
            "Chidi Okafor", "Zoe Zed"}));
    const QVariantMap expected {
        {"Ada Lovelace", "ada@work.example"},
        {"John Smith", "john2@example.org"},
        {"Pat O'Brien, Jr.", "pat@example.org"},
        {"Yuki Nakamura", "yuki@example.jp"},
        {"Chidi Okafor", "chidi@example.ng"},
    };
    EXPECT_EQ(VLDocument::peopleFromAddressBookEmailDict(), expected);
}

TEST(DocumentPeople, OnlyTheMembersOfTheVellumoGroupsEachOnce)
{
    loadPeople(QStringLiteral("contacts/group"));
    // Ada is in the category "vellumo" and on the group card "Vellumo"; Cy in "VELLUMO" and on
    // the card; Bob only in "Work" and in "Vellumo Friends", whose name merely begins alike.
    EXPECT_EQ(VLDocument::peopleFromAddressBook(), QStringList({"Ada Lovelace", "Cy Young"}));
    EXPECT_EQ(VLDocument::peopleFromAddressBookEmailDict(), QVariantMap({{"Ada Lovelace", "ada@example.org"}}));
}

TEST(DocumentPeople, AnEmptyVellumoGroupOffersNobody)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("book.vcf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\nN:Stone;Bob;;;\nEND:VCARD\n"
               "BEGIN:VCARD\nKIND:group\nFN:vellumo\nEND:VCARD\n");
    file.close();
    VLDocument::loadPeopleFromAddressBook(VLAddressBook(folder.path()));
    EXPECT_TRUE(VLDocument::peopleFromAddressBook().isEmpty());
}

TEST(DocumentPeople, NoAddressBookMeansNoPeople)
{
    QTemporaryDir folder;
    VLDocument::loadPeopleFromAddressBook(VLAddressBook(folder.path()));
    EXPECT_TRUE(VLDocument::peopleFromAddressBook().isEmpty());
    EXPECT_TRUE(VLDocument::peopleFromAddressBookEmailDict().isEmpty());
}

TEST(DocumentDefaults, CodesAreTheLastSet)
{
    VLDocument::setDefaultLocaleCode(QStringLiteral("GB"));
    VLDocument::setDefaultCurrencyCode(QStringLiteral("GBP"));
    VLDocument::setDefaultLocaleCode(QStringLiteral("DE"));
    EXPECT_EQ(VLDocument::defaultLocaleCode(), QStringLiteral("DE"));
    EXPECT_EQ(VLDocument::defaultCurrencyCode(), QStringLiteral("GBP"));
}

// The formatter table is made once, with the separators of the locale of its first use: these
// tests make it under the C locale ("," groups, "." is the decimal point), as an English-speaking
// user has it.
class DocumentCurrencyFormatters : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QLocale::setDefault(QLocale::c());
        VLDocument::formatterForLocale(QStringLiteral("USD"));
        QLocale::setDefault(QLocale::system());
    }

    static QString text(const char *code, double amount)
    {
        const VLNumberFormatter *formatter = VLDocument::formatterForLocale(QString::fromLatin1(code));
        return formatter ? formatter->stringFromNumber(amount) : QStringLiteral("(no formatter)");
    }
};

TEST_F(DocumentCurrencyFormatters, WriteAmountsWithTheCurrencySymbol)
{
    struct Case
    {
        const char *code;
        double amount;
        QString expected;
    };
    const Case cases[] = {
        {"USD", 1234.5, QStringLiteral("$1,234.50")},
        {"USD", 0, QStringLiteral("$0.00")},
        {"USD", -3, QStringLiteral("-$3.00")},
        {"USD", 0.125, QStringLiteral("$0.12")},
        {"USD", 0.135, QStringLiteral("$0.14")},
        {"GBP", 1234567.891, QStringLiteral("£1,234,567.89")},
        {"JPY", 1234.5, QStringLiteral("¥1,234")},
        {"JPY", 1235.5, QStringLiteral("¥1,236")},
        {"JPY", 0, QStringLiteral("¥0")},
        {"JPY", -12, QStringLiteral("-¥12")},
        // "," is the decimal separator of these two whatever the locale, so "." groups.
        {"EUR", 1234.5, QStringLiteral("€1.234,50")},
        {"EUR", 0, QStringLiteral("€0,00")},
        {"BRL", 1234.5, QStringLiteral("R$1.234,50")},
        {"CHF", 1234.5, QStringLiteral("CHF\u00a01,234.50")},
    };
    for (const Case &test : cases)
        EXPECT_EQ(text(test.code, test.amount), test.expected) << test.code << " " << test.amount;
}

TEST_F(DocumentCurrencyFormatters, RefuseNegativeAmountsTyped)
{
    const VLNumberFormatter *dollars = VLDocument::formatterForLocale(QStringLiteral("USD"));
    ASSERT_NE(dollars, nullptr);
    EXPECT_EQ(dollars->numberFromString(QStringLiteral("$1,234.50")), 1234.5);
    EXPECT_EQ(dollars->numberFromString(QStringLiteral("12")), 12.0);
    EXPECT_FALSE(dollars->numberFromString(QStringLiteral("-$3.00")).has_value());
    EXPECT_EQ(
        VLDocument::formatterForLocale(QStringLiteral("EUR"))->numberFromString(QStringLiteral("€1.234,50")), 1234.5);
}

TEST_F(DocumentCurrencyFormatters, OneSharedFormatterForEveryPriceCurrencyAndNoOther)
{
    for (const QString &code : VLLocaleTables::priceLocales()) {
        const VLNumberFormatter *formatter = VLDocument::formatterForLocale(code);
        ASSERT_NE(formatter, nullptr) << code.toStdString();
        EXPECT_EQ(VLDocument::formatterForLocale(code), formatter);
    }
    for (const char *code : {"", "usd", "XXX", "DEM"})
        EXPECT_EQ(VLDocument::formatterForLocale(QString::fromLatin1(code)), nullptr) << code;
}

} // namespace
