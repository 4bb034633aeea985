/*
 * Checks how documents turn the user defaults into settings and lists of fetch sites, how the
 * registry ties sources to fetcher classes, and how far a tall sheet is moved up. A document reads
 * the defaults while it is constructed; one that is already open follows a later write only after
 * postDefaultsChanged. Tests therefore either set a key and then build a document, or build first,
 * write and post. The classes added to FakeFetcherClasses decide which sources count as available.
 * Country code, currency code and the ISBN rule are read through static functions, so they are
 * shared by all documents.
 */
#include <QRectF>
#include <QSet>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

#include "DocumentDefaultsFixture.h"
#include "FakeFetchers.h"
#include "document/VLAlbumDocument.h"
#include "document/VLBookDocument.h"
#include "document/VLComicDocument.h"
#include "document/VLFetcherRegistry.h"
#include "document/VLMovieDocument.h"
#include "document/VLSheetPlacement.h"
#include "foundation/VLCodeFormatter.h"

namespace {

using Site = VLFetcherRegistry::Site;

// Builds one entry of a site list. An invalid activeFlag leaves the flag's key out altogether,
// which gives an entry without a flag, not one with an empty flag.
QVariantMap siteEntry(const QString &locale, const QVariant &activeFlag)
{
    QVariantMap entry {{VLFetcherRegistry::localeKey, locale}};
    if (activeFlag.isValid())
        entry.insert(VLFetcherRegistry::activeFlagKey, activeFlag);
    return entry;
}

class DocumentSettings : public DocumentDefaultsFixture
{
};

TEST_F(DocumentSettings, AbsentKeysGiveTheDefaults)
{
    // Turned off first, so that the last check can only pass if constructing the library turned it
    // on.
    VLCodeFormatter::setIsbnValidationAllowsASINs(false);
    const VLBookDocument library;
    const VLDocumentSettings &settings = library.settings();
    EXPECT_EQ(settings.associateTagURLSuffix, QStringLiteral(""));
    // Qt compares a null string as equal to an empty one, so the comparison above cannot tell them
    // apart. This line requires the suffix to be empty but not null.
    EXPECT_FALSE(settings.associateTagURLSuffix.isNull());
    EXPECT_FALSE(settings.shouldUseSpotlight);
    EXPECT_EQ(settings.spotlightViewCode, QStringLiteral("qrsb"));
    EXPECT_FALSE(settings.shouldFetchCoverImages);
    EXPECT_FALSE(settings.shouldSpeakTitles);
    EXPECT_TRUE(settings.statisticsDisplayDictionary.isEmpty());
    EXPECT_TRUE(library.fetchers().isEmpty());
    // The two codes are static and have fallbacks of their own, used while no key is set.
    EXPECT_EQ(VLDocument::defaultLocaleCode(), QStringLiteral("US"));
    EXPECT_EQ(VLDocument::defaultCurrencyCode(), QStringLiteral("USD"));
    // Every library lets the ISBN rules take ASINs, whatever the user chose.
    EXPECT_TRUE(VLCodeFormatter::isbnValidationAllowsASINs());
}

TEST_F(DocumentSettings, EachKeyGivesItsSetting)
{
    using Reader = std::function<QVariant(const VLDocument &)>;
    const Reader suffix = [](const VLDocument &d) { return QVariant(d.settings().associateTagURLSuffix); };
    const Reader spotlight = [](const VLDocument &d) { return QVariant(d.settings().shouldUseSpotlight); };
    const Reader viewCode = [](const VLDocument &d) { return QVariant(d.settings().spotlightViewCode); };
    const Reader covers = [](const VLDocument &d) { return QVariant(d.settings().shouldFetchCoverImages); };
    const Reader speech = [](const VLDocument &d) { return QVariant(d.settings().shouldSpeakTitles); };
    // Country and currency come from static functions, so these two readers ignore the document
    // they are given. The loop still builds one for every case.
    const Reader country = [](const VLDocument &) { return QVariant(VLDocument::defaultLocaleCode()); };
    const Reader currency = [](const VLDocument &) { return QVariant(VLDocument::defaultCurrencyCode()); };
    struct Case
    {
        QString key;
        QVariant value;
        Reader read;
        QVariant expected;
    };
    // A tag "abc" becomes "/ref=nosim/abc", while an empty tag gives an empty suffix and not a
    // bare "/ref=nosim/". Spotlight is on for 1 alone, so 2 counts as off. An empty view code is
    // kept and not replaced by the default "qrsb". The country "UK" is turned into "GB", other
    // codes pass unchanged.
    const Case cases[] = {
        {VLDocumentSettings::associateTagKey, "abc", suffix, "/ref=nosim/abc"},
        {VLDocumentSettings::associateTagKey, "", suffix, ""},
        {VLDocumentSettings::allowSpotlightKey, 1, spotlight, true},
        {VLDocumentSettings::allowSpotlightKey, 2, spotlight, false},
        {VLDocumentSettings::allowSpotlightKey, 0, spotlight, false},
        {VLDocumentSettings::spotlightViewKey, "qb", viewCode, "qb"},
        {VLDocumentSettings::spotlightViewKey, "", viewCode, ""},
        {VLDocumentSettings::coverImagesStateKey, 1, covers, true},
        {VLDocumentSettings::coverImagesStateKey, false, covers, false},
        {VLDocumentSettings::speakTitlesStateKey, true, speech, true},
        {VLDocumentSettings::defaultLocaleKey, "UK", country, "GB"},
        {VLDocumentSettings::defaultLocaleKey, "DE", country, "DE"},
        {VLDocumentSettings::defaultCurrencyKey, "EUR", currency, "EUR"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.key.toStdString() + " = " + test.value.toString().toStdString());
        set(test.key, test.value);
        // Built after the key is set, since construction is when the key is read.
        const VLAlbumDocument library;
        EXPECT_EQ(test.read(library), test.expected);
        // Several cases share a key and all share the defaults, so each one clears up after
        // itself.
        defaults().removeObject(test.key);
    }
}

TEST_F(DocumentSettings, TheSiteListGivesTheActiveSitesInOrder)
{
    FakeFetcherClasses classes;
    // The album class is added on purpose: the music entry in the list below must be turned down
    // because of its kind, not because its class is missing. No class is added for the German
    // Amazon source.
    for (const char *name : {"VLFetcherBooksAmazonUK", "VLFetcherBooksAmazonUS", "VLFetcherBooksLOC",
             "VLFetcherBooksDymocks", "VLFetcherAlbumsAmazonUS"})
        classes.add(QString::fromLatin1(name));
    set(VLDocumentKind::book().localeArrayKey,
        QVariantList {siteEntry("Books_UK_Amazon", 1), siteEntry("Books_US_Amazon", 0),
            siteEntry("Books_XX_Nowhere", 1), // no such source
            siteEntry("Books_DE_Amazon", 1), // a source whose class is not built
            siteEntry("Music_US_Amazon", 1), // a source of another kind
            siteEntry("Books_AU_Dymocks", QVariant()), // no flag
            QVariantMap {{VLFetcherRegistry::activeFlagKey, 1}}, // no source
            QStringLiteral("not an entry"), siteEntry("Books_US_LibraryOfCongress", 1)});
    const VLBookDocument library;
    // Two of the nine entries remain. They are numbered by their place among the accepted sites,
    // so the Library of Congress, last in the list, gets 1 and not 8.
    const QList<Site> expected
        = {{"Books_UK_Amazon", "VLFetcherBooksAmazonUK", 0}, {"Books_US_LibraryOfCongress", "VLFetcherBooksLOC", 1}};
    EXPECT_EQ(library.fetchers(), expected);

    // Each fetch run makes fetchers of its own, numbered as the sites.
    const auto first = VLFetcherRegistry::makeFetchers(library.fetchers());
    const auto second = VLFetcherRegistry::makeFetchers(library.fetchers());
    // The sizes are asserted before the loop, which indexes both runs and the expected list with
    // the same number.
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    for (size_t index = 0; index < first.size(); ++index) {
        const auto *fetcher = dynamic_cast<const FakeFetcher *>(first[index].get());
        ASSERT_NE(fetcher, nullptr);
        EXPECT_EQ(fetcher->className(), expected[qsizetype(index)].className);
        EXPECT_EQ(fetcher->order(), qint64(index));
        // The two runs must not share a fetcher, or the state of one run would show up in the
        // other.
        EXPECT_NE(first[index].get(), second[index].get());
    }
}

TEST_F(DocumentSettings, EachKindReadsItsOwnSiteList)
{
    struct Case
    {
        // Held by reference: the rows point at the kind objects themselves and copy nothing.
        const VLDocumentKind &kind;
        QString source;
        QString className;
    };
    const Case cases[] = {
        {VLDocumentKind::book(), "Books_UK_BritishLibrary", "VLFetcherBooksBritishLibrary"},
        {VLDocumentKind::album(), "Music_IT_BOL", "VLFetcherAlbumsBOL_IT"},
        {VLDocumentKind::movie(), "Movies_NL_BOL", "VLFetcherMoviesBOL_NL"},
        {VLDocumentKind::comic(), "Comics_US_CBDB", "VLFetcherComicsComicBookDB_US"},
    };
    FakeFetcherClasses classes;
    // All four lists and classes are in place before the first library is opened, so a library
    // that read another kind's list would find a usable site there and fail.
    for (const Case &test : cases) {
        classes.add(test.className);
        set(test.kind.localeArrayKey, QVariantList {siteEntry(test.source, true)});
    }
    for (const Case &test : cases) {
        SCOPED_TRACE(test.kind.itemType.toStdString());
        // The kind is chosen by the extension of the name. The test creates no such package, as
        // the site list comes from the defaults.
        const auto library = VLDocument::documentForPackage(QStringLiteral("L.") + test.kind.packageExtension);
        ASSERT_TRUE(library);
        EXPECT_EQ(library->fetchers(), QList<Site>({{test.source, test.className, 0}}));
    }
    // A document of no kind has no sites.
    EXPECT_TRUE(VLDocument().fetchers().isEmpty());
}

TEST_F(DocumentSettings, AnEmptyOrBrokenSiteListGivesNoSites)
{
    FakeFetcherClasses classes;
    // The class for the source is available, so an empty result can only come from the shape of
    // the list.
    classes.add(QStringLiteral("VLFetcherComicsGCD_US"));
    // Three shapes give nothing: a list without entries, a plain string where a list belongs, and
    // a single entry that is not wrapped in a list.
    for (const QVariant &list : {QVariant(QVariantList()), QVariant(QStringLiteral("Comics_US_GCD")),
             QVariant(QVariantMap {{VLFetcherRegistry::localeKey, "Comics_US_GCD"}})}) {
        set(VLDocumentKind::comic().localeArrayKey, list);
        EXPECT_TRUE(VLComicDocument().fetchers().isEmpty()) << list.typeName();
    }
}

TEST_F(DocumentSettings, EveryOpenLibraryFollowsAChangeOfTheDefaults)
{
    FakeFetcherClasses classes;
    classes.add(QStringLiteral("VLFetcherMoviesAmazonUS"));
    // Both documents exist before any key is written, so whatever they show later has reached them
    // through the posted change.
    VLBookDocument books;
    VLMovieDocument movies;

    set(VLDocumentSettings::associateTagKey, "tag-20");
    set(VLDocumentKind::movie().localeArrayKey, QVariantList {siteEntry("Movies_US_Amazon", 1)});
    set(VLDocumentSettings::defaultLocaleKey, "UK");
    // Writing alone changes nothing: the change is applied when it is posted.
    EXPECT_EQ(books.settings().associateTagURLSuffix, QStringLiteral(""));
    // A single post reaches both libraries, although they are of different kinds.
    defaults().postDefaultsChanged();

    EXPECT_EQ(books.settings().associateTagURLSuffix, QStringLiteral("/ref=nosim/tag-20"));
    EXPECT_EQ(movies.settings().associateTagURLSuffix, QStringLiteral("/ref=nosim/tag-20"));
    EXPECT_EQ(movies.fetchers().size(), 1);
    EXPECT_EQ(VLDocument::defaultLocaleCode(), QStringLiteral("GB"));

    // Removing the keys and posting again must bring the fallbacks back; neither the old site nor
    // "GB" may linger.
    defaults().removeObject(VLDocumentKind::movie().localeArrayKey);
    defaults().removeObject(VLDocumentSettings::defaultLocaleKey);
    defaults().postDefaultsChanged();
    EXPECT_TRUE(movies.fetchers().isEmpty());
    EXPECT_EQ(VLDocument::defaultLocaleCode(), QStringLiteral("US"));
}

TEST_F(DocumentSettings, TheStatisticsLineIsRedoneOnlyWhenTheChoiceChanges)
{
    VLBookDocument library;
    // Counts from after construction, so reading the defaults for the first time is not included.
    QSignalSpy redone(&library, &VLDocument::statisticsDisplayChanged);
    const QVariantMap choice {{QStringLiteral("itemCount"), 1}, {QStringLiteral("totalPaid"), 0}};

    set(VLDocumentSettings::statisticsDisplayKey, choice);
    defaults().postDefaultsChanged();
    EXPECT_EQ(redone.count(), 1);
    EXPECT_EQ(library.settings().statisticsDisplayDictionary, choice);

    // Posted again with the same choice: the settings are read anew, but an equal dictionary does
    // not ask for the line to be redone, so the count stays at 1.
    defaults().postDefaultsChanged();
    EXPECT_EQ(redone.count(), 1);

    set(VLDocumentSettings::statisticsDisplayKey, QVariantMap {{QStringLiteral("itemCount"), 0}});
    // The dictionary now differs from the one held, so the signal comes a second time.
    defaults().postDefaultsChanged();
    EXPECT_EQ(redone.count(), 2);

    // Without a choice the dictionary is empty and nothing is redone.
    defaults().removeObject(VLDocumentSettings::statisticsDisplayKey);
    defaults().postDefaultsChanged();
    EXPECT_EQ(redone.count(), 2);
    EXPECT_TRUE(library.settings().statisticsDisplayDictionary.isEmpty());
}

TEST(FetcherRegistry, EachKindHasItsSourcesUnderItsKindWord)
{
    struct Case
    {
        const VLDocumentKind &kind;
        int count;
    };
    // The exact sizes are fixed here, 52 sources in all. Adding a source to the registry or taking
    // one away means changing the number for its kind.
    const Case cases[] = {{VLDocumentKind::book(), 28}, {VLDocumentKind::album(), 11}, {VLDocumentKind::movie(), 11},
        {VLDocumentKind::comic(), 2}};
    // Lives outside the loop over the kinds, so a fetcher class may not serve two sources even
    // when they belong to different kinds.
    QSet<QString> classNames;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.kind.itemType.toStdString());
        const QMap<QString, QString> registry = VLFetcherRegistry::fetcherDictionary(test.kind);
        EXPECT_EQ(registry.size(), test.count);
        for (auto source = registry.cbegin(); source != registry.cend(); ++source) {
            // "Books_US_LibraryOfCongress" splits into the kind's word, a country of two letters
            // and the site's name. The number of parts is asserted first, because the checks that
            // follow index into them.
            const QStringList parts = source.key().split(QLatin1Char('_'));
            ASSERT_EQ(parts.size(), 3) << source.key().toStdString();
            EXPECT_EQ(parts[0], test.kind.mediaTypeDisplayName);
            EXPECT_EQ(parts[1].size(), 2);
            EXPECT_TRUE(source.value().startsWith(QLatin1String("VLFetcher")));
            EXPECT_FALSE(classNames.contains(source.value())) << source.value().toStdString();
            classNames.insert(source.value());
        }
    }
    EXPECT_EQ(VLBookDocument().fetcherDictionary().value("Books_US_LibraryOfCongress"), "VLFetcherBooksLOC");
    EXPECT_EQ(VLComicDocument().fetcherDictionary().value("Comics_US_GCD"), "VLFetcherComicsGCD_US");
    EXPECT_TRUE(VLDocument().fetcherDictionary().isEmpty());
}

TEST(FetcherRegistry, FetchableAttributesAreTheSitesKeysOnceSortedWithoutPictures)
{
    FakeFetcherClasses classes;
    // The two book classes offer eleven keys. Dropping the two image keys and the two ending in
    // "BitFlag" leaves seven, and "title" counts once, which gives six. "Publisher" lands between
    // "price" and "title", so sorting ignores case. No site list is set: the registered classes
    // alone decide.
    classes.add(QStringLiteral("VLFetcherBooksLOC"),
        {"title", "lccn", "imageUrl", "Publisher", "datePublishedBitFlag", "authors"});
    classes.add(QStringLiteral("VLFetcherBooksAmazonDE"),
        {"title", "imageLarge", "isbn", "originalDatePublishedBitFlag", "price"});
    // Another kind's class says nothing about books.
    classes.add(QStringLiteral("VLFetcherAlbumsAmazonUS"), {"tracks"});
    EXPECT_EQ(VLBookDocument().fetcherAttributeArray(),
        QStringList({"authors", "isbn", "lccn", "price", "Publisher", "title"}));
    EXPECT_EQ(VLAlbumDocument().fetcherAttributeArray(), QStringList({"tracks"}));
    // No class for a movie source has been added yet, so there is nothing to collect.
    EXPECT_TRUE(VLMovieDocument().fetcherAttributeArray().isEmpty());

    // A class registered later is taken into account.
    classes.add(QStringLiteral("VLFetcherMoviesBOL_IT"), {"directors"});
    // The answer was empty a moment ago. It must be worked out again after the new class is added,
    // not remembered from the first question.
    EXPECT_EQ(VLMovieDocument().fetcherAttributeArray(), QStringList({"directors"}));
}

TEST(SheetPlacement, ATallSheetIsRaisedByItsOverhang)
{
    struct Case
    {
        const char *name;
        double frameHeight;
        double contentHeight;
        double screenHeight;
        double sheetHeight;
        // How far the sheet moves up, in points; 0 leaves it where it was proposed.
        double raisedBy;
    };
    // The title bar is the frame height less the content height, here 622 - 600 = 22. A sheet of
    // 900 needs 900 + 22 = 922 on a screen of 800 and is raised by 122. One of 778 fills the 800
    // exactly and stays. A title bar of 22.5 rounds to 22 and again gives 122, while 23.5 rounds
    // to 24 and gives 124.
    const Case cases[] = {
        {"overhangs", 622, 600, 800, 900, 122},
        {"fits", 622, 600, 800, 700, 0},
        {"fits exactly", 622, 600, 800, 778, 0},
        // The title bar is rounded to whole points, halves to the even neighbour.
        {"title bar 22.5 rounds down", 622.5, 600, 800, 900, 122},
        {"title bar 23.5 rounds up", 623.5, 600, 800, 900, 124},
    };
    const QRectF proposed(40, 22, 500, 300);
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QRectF answer = VLSheetPlacement::sheetRect(
            test.frameHeight, test.contentHeight, test.screenHeight, test.sheetHeight, proposed);
        // Only the vertical position may change: x, width and height stay as proposed. Raised by
        // 122, the top goes from 22 to -100.
        EXPECT_EQ(answer, proposed.translated(0, -test.raisedBy));
    }
}

} // namespace
