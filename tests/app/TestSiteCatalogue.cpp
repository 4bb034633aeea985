/*
 * Checks the catalogue of web sites: which sites a kind of document has and in what order, the
 * name, flag and home page of a site, and how a stored list is brought up to date. Sites are
 * looked up by an identifier such as "Books_US_Amazon", and results are held against the fetcher
 * registry, the named images and the site hosts, so a site added in one place but not the others
 * fails here. The tests share no state.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "app/VLSiteCatalogue.h"
#include "document/VLDocumentKind.h"
#include "document/VLFetcherRegistry.h"
#include "foundation/VLSiteHosts.h"
#include "widgets/VLNamedImages.h"

namespace {

// One stored entry. The flag is passed as a variant so that a test can choose between a bool and
// an int, a difference reconciling has to leave alone.
QVariantMap entry(const QString &identifier, const QVariant &active)
{
    return {{QStringLiteral("locale"), identifier}, {QStringLiteral("activeFlag"), active}};
}

TEST(SiteCatalogue, EachKindListsItsSitesOnceInCatalogueOrder)
{
    struct Case
    {
        const VLDocumentKind &kind;
        qsizetype count;
        QStringList firstAndLast;
    };
    const Case cases[] = {
        {VLDocumentKind::book(), 28, {"Books_US_Amazon", "Books_BR_Submarino"}},
        {VLDocumentKind::album(), 11, {"Music_US_Amazon", "Music_IT_InternetBookshop"}},
        {VLDocumentKind::movie(), 11, {"Movies_US_Amazon", "Movies_IT_InternetBookshop"}},
        {VLDocumentKind::comic(), 2, {"Comics_US_CBDB", "Comics_US_GCD"}},
    };
    for (const Case &c : cases) {
        const QStringList identifiers = VLSiteCatalogue::identifiers(c.kind);
        SCOPED_TRACE(c.kind.itemType.toStdString());
        EXPECT_EQ(identifiers.size(), c.count);
        // A set drops duplicates, so it only has the full count if no identifier appears twice.
        EXPECT_EQ(QSet<QString>(identifiers.begin(), identifiers.end()).size(), c.count);
        EXPECT_EQ(identifiers.constFirst(), c.firstAndLast.constFirst());
        EXPECT_EQ(identifiers.constLast(), c.firstAndLast.constLast());
    }
    // Positions 8 to 10, counted from zero; the first and last entries alone would not notice a
    // change of order in between.
    EXPECT_EQ(VLSiteCatalogue::identifiers(VLDocumentKind::book()).mid(8, 3),
        (QStringList {"Books_US_LibraryOfCongress", "Books_UK_BritishLibrary", "Books_FR_NationalLibrary"}));
}

// Every site has its flag, a name and a home page, and the libraries know it among their sources.
TEST(SiteCatalogue, EverySiteHasAFlagANameAHomePageAndASource)
{
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        const QMap<QString, QString> sources = VLFetcherRegistry::fetcherDictionary(*kind);
        for (const QString &identifier : VLSiteCatalogue::identifiers(*kind)) {
            SCOPED_TRACE(identifier.toStdString());
            EXPECT_TRUE(VLSiteCatalogue::contains(identifier));
            // An empty size means there is no image under that name; the name is printed so that
            // the missing flag can be found.
            EXPECT_FALSE(VLNamedImages::naturalSize(VLSiteCatalogue::flagImageName(identifier)).isEmpty())
                << VLSiteCatalogue::flagImageName(identifier).toStdString();
            EXPECT_FALSE(VLSiteCatalogue::displayName(identifier).isEmpty());
            const QUrl page = VLSiteCatalogue::homePage(identifier);
            EXPECT_EQ(page.scheme(), QStringLiteral("https"));
            EXPECT_FALSE(page.host().isEmpty());
            EXPECT_TRUE(sources.contains(identifier));
        }
    }
}

TEST(SiteCatalogue, NamesAndFlagsGoBySiteAndCountry)
{
    struct Case
    {
        const char *identifier;
        const char *name;
        const char *flag;
        // The key under which VLSiteHosts knows the site. It can differ from the end of the
        // identifier: "Music_NL_BOL" goes with "BolNL".
        const char *hostSite;
    };
    const Case cases[] = {
        {"Books_US_Amazon", "Amazon U.S.", "flag_us", "AmazonUS"},
        {"Movies_UK_Amazon", "Amazon U.K.", "flag_uk", "AmazonUK"},
        {"Music_JP_Amazon", "Amazon Japan", "flag_jp", "AmazonJP"},
        {"Books_JP_NationalDietLibrary", "National Diet Library (JP)", "flag_jp", "NationalDietLibrary"},
        {"Books_US_LibraryOfCongress", "Library of Congress", "flag_us", "LibraryOfCongress"},
        {"Music_NL_BOL", "bol.com (NL)", "flag_nl", "BolNL"},
        {"Books_NL_BOL", "bol.com (NL)", "flag_nl", "BolNL"},
        {"Movies_IT_InternetBookshop", "Internet Bookshop Italia", "flag_it", "InternetBookshop"},
        {"Books_BR_Submarino", "Submarino (BR)", "flag_br", "Submarino"},
        {"Comics_US_CBDB", "ComicBookDB", "flag_us", "ComicBookDB"},
        {"Comics_US_GCD", "Grand Comics Database", "flag_us", "GrandComicsDatabase"},
    };
    for (const Case &c : cases) {
        const QString identifier = QString::fromLatin1(c.identifier);
        EXPECT_EQ(VLSiteCatalogue::displayName(identifier), QString::fromUtf8(c.name)) << c.identifier;
        EXPECT_EQ(VLSiteCatalogue::flagImageName(identifier), QString::fromLatin1(c.flag)) << c.identifier;
        EXPECT_EQ(VLSiteCatalogue::homePage(identifier), VLSiteHosts::baseUrl(QString::fromLatin1(c.hostSite)))
            << c.identifier;
    }
    // "Comics_US_Amazon" is built from parts that occur in real identifiers, yet is not listed, so
    // an identifier has to match as a whole. An unknown one gives empty answers.
    for (const char *outside : {"Books_XX_Gone", "Books_US", "", "Comics_US_Amazon"}) {
        const QString identifier = QString::fromLatin1(outside);
        EXPECT_FALSE(VLSiteCatalogue::contains(identifier)) << outside;
        EXPECT_TRUE(VLSiteCatalogue::displayName(identifier).isEmpty()) << outside;
        EXPECT_TRUE(VLSiteCatalogue::flagImageName(identifier).isEmpty()) << outside;
        EXPECT_TRUE(VLSiteCatalogue::homePage(identifier).isEmpty()) << outside;
    }
}

TEST(SiteCatalogue, ReconcilingAppendsTheMissingSitesOffAndKeepsEveryStoredEntry)
{
    // An unknown site, the same site twice with different flags, and a value that is no entry at
    // all: all four stay where they are, and only the comic site not yet present is added.
    const QVariantList stored = {
        entry("Comics_XX_Gone", true),
        entry("Comics_US_GCD", 1),
        entry("Comics_US_GCD", 0),
        QStringLiteral("not an entry"),
    };
    QVariantList list = stored;
    VLSiteCatalogue::reconcile(list, VLDocumentKind::comic());
    EXPECT_EQ(list, QVariantList(stored) << entry("Comics_US_CBDB", 0));
    // Checked separately because variants compare numbers by value: a stored false would have
    // passed as equal to 0 above.
    EXPECT_EQ(list.constLast().toMap().value("activeFlag").typeId(), QMetaType::Int);

    QVariantList empty;
    VLSiteCatalogue::reconcile(empty, VLDocumentKind::album());
    // Stops the test on a wrong size, since at(8) below needs at least nine entries.
    ASSERT_EQ(empty.size(), 11);
    EXPECT_EQ(empty.at(8), entry("Music_NL_BOL", 0));

    // Reconciling a list that is already complete changes nothing, so it can be repeated without
    // adding entries twice.
    QVariantList complete = empty;
    VLSiteCatalogue::reconcile(complete, VLDocumentKind::album());
    EXPECT_EQ(complete, empty);
}

} // namespace
