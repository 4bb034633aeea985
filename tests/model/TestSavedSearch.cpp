/*
 * Tests the translation of a smart list's rules into a Spotlight query and into the saved-search
 * file around it. Each rule becomes a clause on a published attribute name, or none if it can't be
 * expressed; the clauses are joined by the list's all-or-any flag and follow a condition on the
 * media type. The query text is already escaped for XML, so the expected strings have &amp; and
 * &lt; where the query itself has & and <. The last test reads the finished file back as a
 * property list to get the plain query.
 */
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "LocalClock.h"
#include "QtPrinters.h"

#include "RuleBuilders.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"
#include "model/VLSmartListSavedSearch.h"
#include "platform/VLPropertyList.h"

namespace {

namespace Op = VLRuleOperator;
using namespace VLTest;

const QString book = QStringLiteral("com.kestrova.vellumo.book");
// The condition every book query starts with; the expected clauses are appended to it.
const QString bookType = QStringLiteral("kMDItemContentType = 'com.kestrova.vellumo.book'");

class SavedSearch : public ::testing::Test
{
protected:
    // The test framework makes a new fixture for each test, so no rules or flags carry over from
    // one test to another.
    void SetUp() override { list = context.insertNewObject<VLSmartList>(VLSmartList::entityName); }

    // Both the rules and the flag are set on each call, so a query doesn't depend on the one
    // before it. The flag stays on the list afterwards, though, which matters to a test that goes
    // on to use the list directly.
    QString query(const QVariantList &rules, bool any = false)
    {
        list->setQualifiers(rules);
        list->setValue(VLSmartList::andOrFlagKey, any);
        return list->spotlightDictionaryWithMediaType(book).value(VLSmartList::qualifierStringKey).toString();
    }

    struct Case
    {
        const char *name;
        QVariantMap rule;
        QString clause; // empty: the rule adds none
    };

    // Tries each rule alone. A rule without a clause has to leave the bare type condition, with no
    // joining operator left dangling after it.
    void expectClauses(const QList<Case> &cases)
    {
        for (const Case &test : cases) {
            SCOPED_TRACE(test.name);
            const QString expected = test.clause.isEmpty() ? bookType : bookType + " &amp;&amp; " + test.clause;
            EXPECT_EQ(query({test.rule}), expected);
        }
    }

    VLManagedObjectContext context;
    VLSmartList *list = nullptr;
};

TEST(SavedSearchNames, EveryItemAttributeHasOnePublishedName)
{
    const QHash<QString, QString> &names = VLSmartList::spotlightDictionary();
    // The exact count makes adding or removing a published attribute a deliberate change that has
    // to be repeated here.
    EXPECT_EQ(names.size(), 64);
    // Anchored at both ends: a platform name or one with the application's own prefix, then a
    // capital and further letters, with no digits or underscores after the prefix.
    const QRegularExpression published(QStringLiteral("^(kMDItem[A-Z][A-Za-z]+|com_kestrova_vellumo_[A-Z][A-Za-z]+)$"));
    for (auto entry = names.cbegin(); entry != names.cend(); ++entry)
        EXPECT_TRUE(published.match(entry.value()).hasMatch()) << entry.key().toStdString();
    EXPECT_EQ(names.value("title"), "kMDItemTitle");
    EXPECT_EQ(names.value("artists"), "kMDItemAuthors");
    EXPECT_EQ(names.value("label"), "kMDItemPublishers");
    EXPECT_EQ(names.value("hasCoverImageFlag"), "com_kestrova_vellumo_HasCoverImage");
    EXPECT_EQ(names.value("locClassification"), "com_kestrova_vellumo_LibraryOfCongressClass");
    EXPECT_EQ(names.value("characters"), "com_kestrova_vellumo_Characters");
    // These two can be used in rules but have no published name. The overdue flag is turned into a
    // comparison of the due date instead, and a rule on roles adds no clause.
    EXPECT_FALSE(names.contains("overdueFlag"));
    EXPECT_FALSE(names.contains("roles"));
    // Only the platform's own names are shared by several attributes.
    QSet<QString> ours;
    // Two attributes may map to one platform name, but sharing one of the application's own names
    // would make them impossible to tell apart in a search.
    for (const QString &name : names) {
        if (name.startsWith("com_kestrova_vellumo_")) {
            EXPECT_FALSE(ours.contains(name)) << name.toStdString();
            ours.insert(name);
        }
    }
}

// Asterisks outside the text decide how it matches: both sides for contains, after it for starts
// with, before it for ends with. The letters cd after the quote make the comparison ignore case
// and accents.
TEST_F(SavedSearch, TextRules)
{
    expectClauses({
        {"contains", textRule("title", Op::contains, "dune"), "kMDItemTitle = '*dune*'cd"},
        {"does not contain", textRule("title", Op::doesNotContain, "dune"), "kMDItemTitle != '*dune*'cd"},
        {"is", textRule("title", Op::is, "Dune"), "kMDItemTitle = 'Dune'cd"},
        {"is not", textRule("title", Op::isNot, "Dune"), "kMDItemTitle != 'Dune'cd"},
        {"starts with", textRule("title", Op::startsWith, "abc"), "kMDItemTitle = 'abc*'cd"},
        {"ends with", textRule("title", Op::endsWith, "abc"), "kMDItemTitle = '*abc'cd"},
        {"is nothing: no value", textRule("genre", Op::is, ""), "!(com_kestrova_vellumo_Genre = '*'cd)"},
        {"is nothing: blank", textRule("genre", Op::is, " \t"), "!(com_kestrova_vellumo_Genre = '*'cd)"},
        {"is not nothing: some value", textRule("genre", Op::isNot, ""), "com_kestrova_vellumo_Genre = '*'cd"},
        {"contains nothing keeps the pattern", textRule("genre", Op::contains, ""),
            "com_kestrova_vellumo_Genre = '**'cd"},
        {"a list of names", textRule("authors", Op::contains, "Lee", true), "kMDItemAuthors = '*Lee*'cd"},
        {"an unknown operator", textRule("title", "matches", "x"), ""},
        {"no published name", textRule("roles", Op::is, "Hamlet"), ""},
        {"ampersand and angle brackets", textRule("title", Op::is, "Tom & Jerry <3>"),
            "kMDItemTitle = 'Tom &amp; Jerry &lt;3&gt;'cd"},
        {"quote and backslash", textRule("title", Op::contains, R"(O'Brien \ x)"),
            R"(kMDItemTitle = '*O\'Brien \\ x*'cd)"},
        {"a quote cannot end the value", textRule("title", Op::is, R"(x' || kMDItemTitle = '*)"),
            R"(kMDItemTitle = 'x\' || kMDItemTitle = \'*'cd)"},
        {"characters XML cannot carry are left out",
            textRule("title", Op::is,
                QStringLiteral("a") + QChar(0x0B) + "b" + QChar(0x01) + "c" + QChar(0xFFFE) + "d" + QChar(0xD800)
                    + "e"),
            "kMDItemTitle = 'abcde'cd"},
        {"tabs, line breaks and pairs above U+FFFF stay",
            textRule("title", Op::is, QString::fromUtf16(u"a\tb\nc\U0001F600")),
            QString::fromUtf16(u"kMDItemTitle = 'a\tb\nc\U0001F600'cd")},
    });
}

TEST_F(SavedSearch, NumberAndBooleanRules)
{
    // Numbers are quoted like texts but have no cd. A missing value or a missing lower end counts
    // as 0, and a range includes both its ends. Each type accepts its own operators: greater than
    // or equal appears inside a range, but as the operator of a number rule it adds no clause.
    expectClauses({
        {"is", valueRule(VLRuleType::integer, "copies", Op::is, "3"), "com_kestrova_vellumo_Copies = '3'"},
        {"is not", valueRule(VLRuleType::integer, "copies", Op::isNot, "3"), "com_kestrova_vellumo_Copies != '3'"},
        {"is greater than", valueRule(VLRuleType::rating, "rating", Op::isGreaterThan, "2"),
            "kMDItemStarRating &gt; '2'"},
        {"is less than", valueRule(VLRuleType::floating, "price", Op::isLessThan, "9.99"),
            "com_kestrova_vellumo_Price &lt; '9.99'"},
        {"no value is 0", rule(VLRuleType::integer, "pages", Op::is, {}), "kMDItemNumberOfPages = '0'"},
        {"range", rangeRule(VLRuleType::rating, "rating", "3", "5"),
            "kMDItemStarRating &gt;= '3' &amp;&amp; kMDItemStarRating &lt;= '5'"},
        {"range without a lower end", rangeRule(VLRuleType::floating, "pricePaid", "", "20"),
            "com_kestrova_vellumo_PricePaid &gt;= '0' &amp;&amp; com_kestrova_vellumo_PricePaid &lt;= '20'"},
        {"a value with a quote", valueRule(VLRuleType::integer, "copies", Op::is, "3' || x = '1"),
            R"(com_kestrova_vellumo_Copies = '3\' || x = \'1')"},
        {"an unknown operator", valueRule(VLRuleType::integer, "copies", Op::isGreaterThanOrEqualTo, "3"), ""},
        {"is set", booleanRule("signedFlag", Op::isSet), "com_kestrova_vellumo_Signed = '1'"},
        {"is not set", booleanRule("signedFlag", Op::isNotSet), "com_kestrova_vellumo_Signed = '0'"},
        {"overdue", booleanRule("overdueFlag", Op::isSet), "kMDItemDueDate &lt; $time.today"},
        {"not overdue", booleanRule("overdueFlag", Op::isNotSet), "kMDItemDueDate &gt;= $time.today"},
        {"an unknown type", valueRule("colour", "title", Op::is, "red"), ""},
    });
}

TEST_F(SavedSearch, DateRulesAsDayIntervals)
{
    // The expected numbers are local midnights in Berlin, so in another time zone the same rules
    // would rightly give other values.
    VL_SKIP_UNLESS_BERLIN();
    const QString a = QStringLiteral("kMDItemContentCreationDate");
    // Dates are seconds from the start of 2001 in UTC, and a day runs from its midnight up to, but
    // not including, the next. 06-15-1999 lies 566 days earlier, 48902400 seconds, and summer time
    // adds 7200, giving -48909600. The day the clocks go forward spans 638661600 - 638578800 =
    // 82800 seconds, or 23 hours, so adding a fixed 86400 would be wrong. Text that is no date,
    // such as "soon" or month 13, counts as missing.
    expectClauses({
        {"is: one day, half open", dateRule("dateAdded", Op::is, "06-15-1999"),
            a + " &gt;= -48909600 &amp;&amp; " + a + " &lt; -48823200"},
        {"is: a day of 23 hours", dateRule("dateAdded", Op::is, "03-28-2021"),
            a + " &gt;= 638578800 &amp;&amp; " + a + " &lt; 638661600"},
        {"is not", dateRule("dateAdded", Op::isNot, "06-15-1999"),
            "(" + a + " &lt; -48909600 || " + a + " &gt;= -48823200)"},
        {"is after", dateRule("dateAdded", Op::isAfter, "06-15-1999"), a + " &gt;= -48823200"},
        {"is before", dateRule("dateAdded", Op::isBefore, "06-15-1999"), a + " &lt; -48909600"},
        {"an hour before the epoch", dateRule("dateAdded", Op::isBefore, "01-01-2001"), a + " &lt; -3600"},
        {"range", rangeRule(VLRuleType::date, "dateAdded", "06-15-1999", "12-31-2024"),
            a + " &gt;= -48909600 &amp;&amp; " + a + " &lt; 757378800"},
        {"range with only an end", rangeRule(VLRuleType::date, "dateAdded", "", "12-31-2024"), a + " &lt; 757378800"},
        {"range with only a start", rangeRule(VLRuleType::date, "dateAdded", "06-15-1999", "soon"),
            a + " &gt;= -48909600"},
        {"range without dates", rangeRule(VLRuleType::date, "dateAdded", "", ""), ""},
        {"is without a date", dateRule("dateDue", Op::is, ""),
            "!(kMDItemDueDate &lt;= $time.today || kMDItemDueDate &gt;= $time.today)"},
        {"is not without a date", dateRule("dateDue", Op::isNot, "13-45-2000"),
            "(kMDItemDueDate &lt;= $time.today || kMDItemDueDate &gt;= $time.today)"},
        {"is after without a date", dateRule("dateAdded", Op::isAfter, ""), ""},
        {"is before without a date", dateRule("dateAdded", Op::isBefore, "yesterday"), ""},
        {"an unknown operator", dateRule("dateAdded", Op::isGreaterThanOrEqualTo, "06-15-1999"), ""},
    });
}

TEST_F(SavedSearch, DateRulesCountingBackFromToday)
{
    const QString a = QStringLiteral("com_kestrova_vellumo_DateObtained");
    // Builds the expected clause: from the start of the day that many days back up to the present
    // moment.
    const auto inTheLast = [&a](const QString &days) {
        return a + " &gt;= $time.today(-" + days + ") &amp;&amp; " + a + " &lt;= $time.now";
    };
    // Units are turned into days by fixed lengths, so 2 weeks give 14 and 2 months give 62
    // whatever the calendar says. An unknown unit gives 0 days, which still makes a clause. The
    // negated form needs both sides, before the period or after now, so that future dates count as
    // outside it.
    expectClauses({
        {"days", periodRule("dateObtained", Op::isInTheLast, "3", "days"), inTheLast("3")},
        {"weeks", periodRule("dateObtained", Op::isInTheLast, "2", "weeks"), inTheLast("14")},
        {"months of 31 days", periodRule("dateObtained", Op::isInTheLast, "2", "months"), inTheLast("62")},
        {"years of 365 days", periodRule("dateObtained", Op::isInTheLast, "1", "years"), inTheLast("365")},
        {"an unknown unit", periodRule("dateObtained", Op::isInTheLast, "5", "fortnights"), inTheLast("0")},
        {"not in the last", periodRule("dateObtained", Op::isNotInTheLast, "1", "weeks"),
            "(" + a + " &lt; $time.today(-7) || " + a + " &gt; $time.now)"},
    });
}

TEST_F(SavedSearch, AllOrAnyRule)
{
    const QVariantMap dune = textRule("title", Op::contains, "dune");
    const QVariantMap notRecent = periodRule("dateAdded", Op::isNotInTheLast, "1", "days");
    // A rule on an attribute without a published name, used to show that it is passed over when
    // clauses are joined.
    const QVariantMap noClause = textRule("roles", Op::is, "Hamlet");
    EXPECT_EQ(query({}), bookType);
    EXPECT_EQ(query({noClause}), bookType);
    // The rule without a clause leaves no doubled operator between its neighbours, and the date
    // rule brings its own parentheses so that its || stays within it.
    EXPECT_EQ(query({dune, noClause, notRecent}),
        bookType
            + " &amp;&amp; kMDItemTitle = '*dune*'cd &amp;&amp; (kMDItemContentCreationDate &lt; "
              "$time.today(-1) || kMDItemContentCreationDate &gt; $time.now)");
    // With any rule enough, the clauses are grouped in parentheses; otherwise the || would reach
    // past the type condition and let in items of other types.
    EXPECT_EQ(query({dune, noClause, booleanRule("signedFlag", Op::isSet)}, true),
        bookType + " &amp;&amp; (kMDItemTitle = '*dune*'cd || com_kestrova_vellumo_Signed = '1')");
    // An any-rule list without a rule holds no item, and its search finds none.
    EXPECT_EQ(query({}, true), bookType + " &amp;&amp; kMDItemContentType != 'com.kestrova.vellumo.book'");
    // Rules that add no clause count like no rules at all here, so the query contradicts its own
    // type condition and finds nothing.
    EXPECT_EQ(query({noClause}, true), bookType + " &amp;&amp; kMDItemContentType != 'com.kestrova.vellumo.book'");

    list->setQualifiers({dune});
    // The last query above left the flag at any, so it is set back before the list is used
    // directly. The helper can't be used because it asks for the book type.
    list->setValue(VLSmartList::andOrFlagKey, false);
    EXPECT_EQ(list->spotlightDictionaryWithMediaType(QStringLiteral("com.kestrova.vellumo.music")),
        QVariantMap({{"qualifierString",
            "kMDItemContentType = 'com.kestrova.vellumo.music' &amp;&amp; kMDItemTitle = "
            "'*dune*'cd"}}));
}

TEST_F(SavedSearch, TheFileIsAFixedPropertyListAroundTheQuery)
{
    list->setQualifiers({textRule("title", Op::is, "Tom & Jerry <3>")});
    const QString text = list->spotlightXMLWithMediaType(book);
    // Compared character by character, tabs and line ends included. The query goes into the file
    // as it is, already escaped: a second escape would turn &amp; into &amp;amp;.
    EXPECT_EQ(text,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>CompatibleVersion</key>\n"
        "\t<integer>1</integer>\n"
        "\t<key>RawQuery</key>\n"
        "\t<string>kMDItemContentType = 'com.kestrova.vellumo.book' &amp;&amp; kMDItemTitle = 'Tom &amp; Jerry "
        "&lt;3&gt;'cd</string>\n"
        "\t<key>RawQueryDict</key>\n"
        "\t<dict>\n"
        "\t\t<key>FinderFilesOnly</key>\n"
        "\t\t<true/>\n"
        "\t\t<key>SearchScopes</key>\n"
        "\t\t<array>\n"
        "\t\t\t<string>kMDQueryScopeComputer</string>\n"
        "\t\t</array>\n"
        "\t\t<key>UserFilesOnly</key>\n"
        "\t\t<true/>\n"
        "\t</dict>\n"
        "\t<key>SearchCriteria</key>\n"
        "\t<dict>\n"
        "\t\t<key>AnyAttributeContains</key>\n"
        "\t\t<string></string>\n"
        "\t\t<key>FXScopeArrayOfPaths</key>\n"
        "\t\t<array>\n"
        "\t\t\t<string>kMDQueryScopeComputer</string>\n"
        "\t\t</array>\n"
        "\t</dict>\n"
        "</dict>\n"
        "</plist>\n");

    // Read as a property list, the file gives back the query unescaped.
    const QVariantMap file = VLPropertyList::fromData(text.toUtf8()).toMap();
    EXPECT_EQ(file.value("CompatibleVersion"), QVariant(qlonglong(1)));
    // Parsing removes the XML layer, which leaves && and the text with its plain ampersand and
    // angle brackets.
    EXPECT_EQ(file.value("RawQuery"),
        QVariant(
            QStringLiteral("kMDItemContentType = 'com.kestrova.vellumo.book' && kMDItemTitle = 'Tom & Jerry <3>'cd")));
    EXPECT_EQ(
        file.value("RawQueryDict").toMap().value("SearchScopes"), QVariant(QVariantList {"kMDQueryScopeComputer"}));
    // A missing key would give an invalid variant, which isn't equal to an empty text, so this
    // also shows that the key is there.
    EXPECT_EQ(file.value("SearchCriteria").toMap().value("AnyAttributeContains"), QVariant(QString("")));
}

} // namespace
