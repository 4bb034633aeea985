/*
 * Checks the path from a table of rows to a finished fetcher. Rows pairing a class name with a
 * maker form a VLFetcherFamily, registerAll hands the listed families to VLFetcherFactory, and the
 * factory then makes a fetcher from the name alone. The tests work on registries shared through
 * static calls, so a family has to be added before registerAll runs, and the second test takes its
 * names out of the factory again.
 */
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "ScriptedFetcher.h"
#include "fetch/VLFetcher.h"
#include "fetch/VLFetcherFamilies.h"
#include "model/VLFetcherFactory.h"

namespace {

// Points into the caller's list, so that list must be a named object that outlives the result.
// Null means no family has the name.
const VLFetcherFamily *familyNamed(const QList<VLFetcherFamily> &families, const QString &name)
{
    for (const VLFetcherFamily &family : families) {
        if (family.name() == name)
            return &family;
    }
    return nullptr;
}

// Every class of every family is known by its name once the program has registered them all, and
// makes a fetcher that reports that name: a site list only names classes.
TEST(FetcherFamilies, RegisterAllMakesEveryClassKnownByItsName)
{
    VLFetcherFamilies::registerAll();
    const QList<VLFetcherFamily> families = VLFetcherFamilies::list();
    ASSERT_GE(families.size(), 6);
    for (const char *name : {"VLFetcherBooksAmazon", "VLFetcherAlbumsAmazon", "VLFetcherMoviesAmazon",
             "VLFetcherBooksAmazonXML", "VLFetcherAlbumsAmazonXML", "VLFetcherMoviesAmazonXML"})
        EXPECT_NE(familyNamed(families, QLatin1String(name)), nullptr) << name;
    for (const VLFetcherFamily &family : families) {
        // Without rows the inner loop would check nothing and the family would pass unnoticed.
        ASSERT_FALSE(family.rows().isEmpty()) << family.name().toStdString();
        for (const QString &className : family.classNames()) {
            SCOPED_TRACE(className.toStdString());
            EXPECT_TRUE(className.startsWith(family.name()));
            ASSERT_TRUE(VLFetcherFactory::hasClass(className));
            const std::unique_ptr<VLSiteFetcher> made = VLFetcherFactory::create(className);
            // Casting a null pointer gives null, so the next assertion covers both a fetcher that
            // was not made and one of another type.
            const auto *fetcher = dynamic_cast<const VLFetcher *>(made.get());
            ASSERT_NE(fetcher, nullptr);
            EXPECT_EQ(fetcher->className(), className);
        }
    }
}

// A family written outside the fetch layer, the one way: a table of rows, each naming its class
// and how to make it.
TEST(FetcherFamilies, AnAddedFamilyIsListedAndRegisteredWithTheRest)
{
    const QStringList classNames = {QStringLiteral("ScriptedFamilyOne"), QStringLiteral("ScriptedFamilyTwo")};
    QList<VLFetcherFamily::Row> rows;
    // The maker holds its own copy of the name because the family may call it long after this loop
    // variable is gone.
    for (const QString &className : classNames)
        rows.append({className, [className] { return std::make_unique<ScriptedFetcher>(className); }});
    VLFetcherFamilies::add(VLFetcherFamily(QStringLiteral("ScriptedFamily"), rows));
    // Adding a family only lists it; its classes become known with registerAll.
    for (const QString &className : classNames)
        EXPECT_FALSE(VLFetcherFactory::hasClass(className));

    VLFetcherFamilies::registerAll();

    const QList<VLFetcherFamily> families = VLFetcherFamilies::list();
    const VLFetcherFamily *scripted = familyNamed(families, QStringLiteral("ScriptedFamily"));
    ASSERT_NE(scripted, nullptr);
    EXPECT_EQ(scripted->classNames(), classNames);
    EXPECT_NE(familyNamed(families, QStringLiteral("VLFetcherBooksAmazon")), nullptr);
    for (const QString &className : classNames) {
        const std::unique_ptr<VLSiteFetcher> made = VLFetcherFactory::create(className);
        ASSERT_NE(made, nullptr) << className.toStdString();
        EXPECT_EQ(dynamic_cast<ScriptedFetcher &>(*made).className(), className);
        VLFetcherFactory::unregisterClass(className);
    }
    // This asks the family itself, not the factory, so the unregistering above plays no part in
    // the null.
    EXPECT_EQ(scripted->create(QStringLiteral("NoSuchClass")), nullptr);
}

} // namespace
