/*
 * Translates smart list rules into a Spotlight query and wraps it in the property list of a saved
 * search. rawQuery() asks clause() for the text of each rule, drops the empty ones and joins the
 * rest behind a condition on the content type. clause() looks up the metadata attribute for the
 * rule's key and hands over to a builder for the rule's type. All query text is escaped for XML as
 * it is built, operators included, and propertyListText() inserts it unchanged. Escaping it once
 * more at the end would therefore spoil it.
 */
#include "model/VLSmartListSavedSearch.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "foundation/StringCategory.h"
#include "model/VLSmartListRule.h"

namespace {

namespace Op = VLRuleOperator;

// clang-format off
const QHash<QString, QString> metadataNameTable = {
    {"title", "kMDItemTitle"},
    {"authors", "kMDItemAuthors"},
    {"artists", "kMDItemAuthors"},
    {"publisher", "kMDItemPublishers"},
    {"studio", "kMDItemPublishers"},
    {"label", "kMDItemPublishers"},
    {"keywords", "kMDItemKeywords"},
    {"notes", "kMDItemComment"},
    {"productDescription", "kMDItemDescription"},
    {"language", "kMDItemLanguages"},
    {"locale", "kMDItemCountry"},
    {"source", "kMDItemWhereFroms"},
    {"placePublished", "kMDItemCity"},
    {"rating", "kMDItemStarRating"},
    {"pages", "kMDItemNumberOfPages"},
    {"duration", "kMDItemDurationSeconds"},
    {"dateAdded", "kMDItemContentCreationDate"},
    {"dateModified", "kMDItemContentModificationDate"},
    {"dateDue", "kMDItemDueDate"},
    {"condition", "com_kestrova_vellumo_Condition"},
    {"copies", "com_kestrova_vellumo_Copies"},
    {"hasCoverImageFlag", "com_kestrova_vellumo_HasCoverImage"},
    {"dateLent", "com_kestrova_vellumo_DateLent"},
    {"dateObtained", "com_kestrova_vellumo_DateObtained"},
    {"dateUsed", "com_kestrova_vellumo_DateUsed"},
    {"datePublished", "com_kestrova_vellumo_DatePublished"},
    {"originalDatePublished", "com_kestrova_vellumo_OriginalDatePublished"},
    {"format", "com_kestrova_vellumo_Format"},
    {"genre", "com_kestrova_vellumo_Genre"},
    {"lentOutFlag", "com_kestrova_vellumo_LentOut"},
    {"lentToName", "com_kestrova_vellumo_LentToName"},
    {"lentToEmail", "com_kestrova_vellumo_LentToEmail"},
    {"location", "com_kestrova_vellumo_Location"},
    {"lockedFlag", "com_kestrova_vellumo_Locked"},
    {"originalLanguage", "com_kestrova_vellumo_OriginalLanguage"},
    {"ownedFlag", "com_kestrova_vellumo_Owned"},
    {"price", "com_kestrova_vellumo_Price"},
    {"pricePaid", "com_kestrova_vellumo_PricePaid"},
    {"series", "com_kestrova_vellumo_Series"},
    {"signedFlag", "com_kestrova_vellumo_Signed"},
    {"usedFlag", "com_kestrova_vellumo_Used"},
    {"deweyClassNumber", "com_kestrova_vellumo_DeweyClass"},
    {"editionNumber", "com_kestrova_vellumo_Edition"},
    {"isbn", "com_kestrova_vellumo_ISBN"},
    {"lccn", "com_kestrova_vellumo_LCCN"},
    {"locClassification", "com_kestrova_vellumo_LibraryOfCongressClass"},
    {"locSubjects", "com_kestrova_vellumo_LibraryOfCongressSubjects"},
    {"volumeNumber", "com_kestrova_vellumo_VolumeNumber"},
    {"upc", "com_kestrova_vellumo_UPC"},
    {"asin", "com_kestrova_vellumo_ASIN"},
    {"audienceRating", "com_kestrova_vellumo_AudienceRating"},
    {"aspectRatio", "com_kestrova_vellumo_AspectRatio"},
    {"regionCode", "com_kestrova_vellumo_RegionCode"},
    {"numberOfMedia", "com_kestrova_vellumo_NumberOfMedia"},
    {"directors", "com_kestrova_vellumo_Directors"},
    {"actors", "com_kestrova_vellumo_Actors"},
    {"tracks", "com_kestrova_vellumo_Tracks"},
    {"gcdn", "com_kestrova_vellumo_GCDN"},
    {"cbdbn", "com_kestrova_vellumo_CBDBN"},
    {"issueNumber", "com_kestrova_vellumo_IssueNumber"},
    {"issueCount", "com_kestrova_vellumo_IssueCount"},
    {"grade", "com_kestrova_vellumo_Grade"},
    {"stories", "com_kestrova_vellumo_Stories"},
    {"characters", "com_kestrova_vellumo_Characters"},
};
// clang-format on

// The loan's due date stands for the overdue flag, which the records do not carry.
const QString overdueKey = QStringLiteral("overdueFlag");
// The same attribute that the table gives for dateDue; the two have to change together.
const QString dueDateName = QStringLiteral("kMDItemDueDate");

// One row of the text operator table: how a rule's operator is written in the query.
struct TextOperator
{
    QString op;
    QString comparison;
    // The quoted right side, with %1 where the escaped value goes. An asterisk stands for any
    // text, and the letters after the quotes make the match ignore case and diacritics.
    QString pattern;
};

// Both the comparison and the place of the asterisks carry the meaning. "does not contain" with
// "dune" on a title gives kMDItemTitle != '*dune*'cd, and "starts with" gives kMDItemTitle =
// 'dune*'cd.
const TextOperator textOperators[] = {
    {Op::contains, QStringLiteral("="), QStringLiteral("'*%1*'cd")},
    {Op::doesNotContain, QStringLiteral("!="), QStringLiteral("'*%1*'cd")},
    {Op::is, QStringLiteral("="), QStringLiteral("'%1'cd")},
    {Op::isNot, QStringLiteral("!="), QStringLiteral("'%1'cd")},
    {Op::startsWith, QStringLiteral("="), QStringLiteral("'%1*'cd")},
    {Op::endsWith, QStringLiteral("="), QStringLiteral("'*%1'cd")},
};

struct NumberOperator
{
    QString op;
    // Already escaped for XML, since nothing escapes the finished query.
    QString comparison;
};

const NumberOperator numberOperators[] = {
    {Op::is, QStringLiteral("=")},
    {Op::isNot, QStringLiteral("!=")},
    {Op::isGreaterThan, QStringLiteral("&gt;")},
    {Op::isLessThan, QStringLiteral("&lt;")},
};

struct PeriodUnit
{
    QString unit;
    qint64 days;
};

// The saved search counts a month as 31 days and a year as 365.
const PeriodUnit periodUnits[] = {
    {VLRulePeriod::days, 1},
    {VLRulePeriod::weeks, 7},
    {VLRulePeriod::months, 31},
    {VLRulePeriod::years, 365},
};

// No period reaches back further than this many days; beyond it the day count would overflow.
constexpr qint64 longestPeriod = qint64(1) << 40;

// Seconds between the Unix epoch and the epoch of the query's dates, 1 January 2001 UTC.
constexpr qint64 queryEpochSeconds = 978307200;

QString orDefault(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

// Builds a comparison from the operator table, except for "is" and "is not" with a blank value,
// which ask whether the attribute has a value at all.
QString textClause(const VLSmartListRule &rule, const QString &name)
{
    const QString &value = rule.value();
    if (!VLCategory::containsNonWhitespace(value)) {
        // Matches every item that has some value. "is" nothing negates it, and "is not" nothing
        // uses it as it stands.
        const QString anyValue = QStringLiteral("%1 = '*'cd").arg(name);
        if (rule.op() == Op::is)
            return QStringLiteral("!(%1)").arg(anyValue);
        if (rule.op() == Op::isNot)
            return anyValue;
    }
    for (const TextOperator &entry : textOperators) {
        if (entry.op == rule.op()) {
            // Name, comparison and pattern go in with a single arg() call, so a percent sign and
            // digit in the user's value are not taken for a placeholder.
            return QStringLiteral("%1 %2 %3")
                .arg(name, entry.comparison, entry.pattern.arg(VLSmartListSavedSearch::escapedValue(value)));
        }
    }
    // An operator that is not in the table gives an empty clause, which rawQuery() leaves out.
    return {};
}

QString numberClause(const VLSmartListRule &rule, const QString &name)
{
    // An empty text becomes '0', so that the comparison always has a right side.
    const auto quoted = [](const QString &text) {
        return QStringLiteral("'%1'").arg(VLSmartListSavedSearch::escapedValue(orDefault(text, QStringLiteral("0"))));
    };
    if (rule.op() == Op::isInTheRange) {
        // Includes both ends, like the range test of VLSmartListRule. A rating from 3 to 5 becomes
        // kMDItemStarRating &gt;= '3' &amp;&amp; kMDItemStarRating &lt;= '5'.
        return QStringLiteral("%1 &gt;= %2 &amp;&amp; %1 &lt;= %3")
            .arg(name, quoted(rule.fromValue()), quoted(rule.toValue()));
    }
    for (const NumberOperator &entry : numberOperators) {
        if (entry.op == rule.op())
            return QStringLiteral("%1 %2 %3").arg(name, entry.comparison, quoted(rule.value()));
    }
    return {};
}

QString booleanClause(const VLSmartListRule &rule, const QString &name)
{
    const bool set = rule.op() == Op::isSet;
    // Overdue means due before today, so an item due today is not overdue yet. The query works
    // this out whenever it runs, and the saved search does not go stale overnight.
    if (rule.lhsKey() == overdueKey)
        return QStringLiteral("%1 %2 $time.today")
            .arg(dueDateName, set ? QStringLiteral("&lt;") : QStringLiteral("&gt;="));
    return QStringLiteral("%1 = %2").arg(name, set ? QStringLiteral("'1'") : QStringLiteral("'0'"));
}

// The start of a rule date's day, or of the day after, as whole seconds of the query's epoch;
// nothing for a missing or unreadable date.
std::optional<qint64> daySeconds(const QString &text, bool dayAfter)
{
    // The date is read as the start of a day in local time, while the query's epoch is in UTC, so
    // the result depends on the time zone. In UTC, "01-02-2001" gives 86400, and 172800 for the
    // day after.
    QDateTime day = VLSmartListRule::dateFormatter().dateFromString(text);
    if (!day.isValid())
        return std::nullopt;
    if (dayAfter)
        day = day.addDays(1);
    // Integer division truncates toward zero, as the query's whole seconds ask.
    return (day.toMSecsSinceEpoch() - queryEpochSeconds * 1000) / 1000;
}

// Turns the typed count and unit into days, the only step the query's relative dates are given
// here: 2 weeks become 14 and 3 months become 93.
qint64 periodDays(const VLSmartListRule &rule)
{
    const qint64 count = std::clamp(VLCategory::integerValue(rule.numberValue()), -longestPeriod, longestPeriod);
    for (const PeriodUnit &entry : periodUnits) {
        if (entry.unit == rule.timePeriodValue())
            return count * entry.days;
    }
    return 0;
}

// Rule dates name whole days, whereas the query compares moments. Each day is therefore written as
// the span from its start up to, but not including, the start of the next. Clauses containing "||"
// bring their own parentheses, so they hold together when rawQuery() joins them with "&&".
QString dateClause(const VLSmartListRule &rule, const QString &name)
{
    const QString &op = rule.op();
    if (op == Op::isInTheLast) {
        // The dates stay relative in the query, so the period moves along with the day it is run.
        // For 2 weeks it starts at $time.today(-14).
        return QStringLiteral("%1 &gt;= $time.today(-%2) &amp;&amp; %1 &lt;= $time.now")
            .arg(name, QString::number(periodDays(rule)));
    }
    if (op == Op::isNotInTheLast) {
        return QStringLiteral("(%1 &lt; $time.today(-%2) || %1 &gt; $time.now)")
            .arg(name, QString::number(periodDays(rule)));
    }
    if (op == Op::isInTheRange) {
        const std::optional<qint64> from = daySeconds(rule.fromValue(), false);
        // The upper bound is the start of the day after, compared with "less than", so the last
        // day counts in full. In UTC, 01-02-2001 to 01-03-2001 gives 86400 and 259200.
        const std::optional<qint64> to = daySeconds(rule.toValue(), true);
        if (from && to) {
            return QStringLiteral("%1 &gt;= %2 &amp;&amp; %1 &lt; %3")
                .arg(name, QString::number(*from), QString::number(*to));
        }
        // With only one readable date the range stays open at the other end; with none there is no
        // clause.
        if (to)
            return QStringLiteral("%1 &lt; %2").arg(name, QString::number(*to));
        if (from)
            return QStringLiteral("%1 &gt;= %2").arg(name, QString::number(*from));
        return {};
    }
    const std::optional<qint64> start = daySeconds(rule.value(), false);
    // Both bounds come from the same text, so either both are set or neither is. That is why the
    // branches below may read the end after testing only the start.
    const std::optional<qint64> end = daySeconds(rule.value(), true);
    if (op == Op::is) {
        // Any date lies on one side of today or on it, so the negation finds the items that have
        // no date.
        if (!start)
            return QStringLiteral("!(%1 &lt;= $time.today || %1 &gt;= $time.today)").arg(name);
        return QStringLiteral("%1 &gt;= %2 &amp;&amp; %1 &lt; %3")
            .arg(name, QString::number(*start), QString::number(*end));
    }
    if (op == Op::isNot) {
        // The reverse case: without a date to compare, this finds the items that have one.
        if (!start)
            return QStringLiteral("(%1 &lt;= $time.today || %1 &gt;= $time.today)").arg(name);
        return QStringLiteral("(%1 &lt; %2 || %1 &gt;= %3)").arg(name, QString::number(*start), QString::number(*end));
    }
    // "After" a day begins with the next day, so a time later on the same day does not count.
    if (op == Op::isAfter && end)
        return QStringLiteral("%1 &gt;= %2").arg(name, QString::number(*end));
    if (op == Op::isBefore && start)
        return QStringLiteral("%1 &lt; %2").arg(name, QString::number(*start));
    return {};
}

} // namespace

// Hands out the shared table itself, not a copy. It is built during static initialisation, so code
// that runs in another file's static initialisers cannot rely on it.
const QHash<QString, QString> &VLSmartListSavedSearch::metadataNames()
{
    return metadataNameTable;
}

QString VLSmartListSavedSearch::clause(const VLSmartListRule &rule)
{
    const QString name = metadataNameTable.value(rule.lhsKey());
    const QString &type = rule.type();
    // Has to come before the test for an empty name: the overdue flag has no entry in the table
    // and would be dropped there.
    if (type == VLRuleType::boolean && rule.lhsKey() == overdueKey)
        return booleanClause(rule, name);
    // An attribute the records do not publish cannot be searched for.
    if (name.isEmpty())
        return {};
    if (type == VLRuleType::text)
        return textClause(rule, name);
    if (type == VLRuleType::integer || type == VLRuleType::rating || type == VLRuleType::floating)
        return numberClause(rule, name);
    if (type == VLRuleType::boolean)
        return booleanClause(rule, name);
    if (type == VLRuleType::date)
        return dateClause(rule, name);
    return {};
}

QString VLSmartListSavedSearch::rawQuery(const QList<VLSmartListRule> &rules, bool useAnd, const QString &mediaType)
{
    // Stands in front of every query, so that a list finds items of its own media type only.
    const QString contentType = QStringLiteral("kMDItemContentType = '%1'").arg(escapedValue(mediaType));
    QStringList clauses;
    for (const VLSmartListRule &rule : rules) {
        // Rules that cannot be put into the query are left out rather than failing the whole
        // search.
        const QString text = clause(rule);
        if (!text.isEmpty())
            clauses.append(text);
    }
    // Without any clause this leaves the content type alone, so an every-rule list with no rules
    // finds all items of the media type.
    if (useAnd)
        return (QStringList {contentType} + clauses).join(QStringLiteral(" &amp;&amp; "));
    // Any-rule lists without a rule hold no item, and so the search finds none.
    if (clauses.isEmpty())
        return QStringLiteral("%1 &amp;&amp; kMDItemContentType != '%2'").arg(contentType, escapedValue(mediaType));
    // The parentheses keep the content type binding for every alternative; without them a single
    // matching rule could bring in items of other types.
    return QStringLiteral("%1 &amp;&amp; (%2)").arg(contentType, clauses.join(QStringLiteral(" || ")));
}

// Escapes for two readers at once: the backslash and the quote for the query's quoted strings, and
// the other three characters for XML. Going through the value once, character by character, keeps
// the added backslashes and ampersands from being escaped again. O'Neil & Sons becomes O\'Neil
// &amp; Sons.
QString VLSmartListSavedSearch::escapedValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    // The query is written into an XML file: a character XML cannot carry would make it unreadable.
    for (const QChar character : VLCategory::stringByStrippingNonXMLCharacters(value)) {
        switch (character.unicode()) {
        // Without this, a value ending in a backslash would escape the closing quote of its own
        // string.
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\'':
            escaped += QStringLiteral("\\'");
            break;
        case u'&':
            escaped += QStringLiteral("&amp;");
            break;
        case u'<':
            escaped += QStringLiteral("&lt;");
            break;
        case u'>':
            escaped += QStringLiteral("&gt;");
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

// Expects a query already escaped for XML, as rawQuery() returns it.
QString VLSmartListSavedSearch::propertyListText(const QString &rawQuery)
{
    static const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>CompatibleVersion</key>\n"
        "\t<integer>1</integer>\n"
        "\t<key>RawQuery</key>\n"
        "\t<string>%1</string>\n"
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
    // arg() does not look for placeholders in the text it inserts, so percent signs in the query
    // survive. The template itself must keep %1 as its only placeholder.
    return text.arg(rawQuery);
}
