/*
 * Tests one rule row of the smart list sheet without a window or document. A row is built from the
 * criteria of a document kind, filled by choosing and typing or from a stored rule, and read back
 * as a rule map by qualifierDictionary(). The tests follow values in both directions between two
 * forms: what the user sees, which depends on locale and date pattern, and what is stored, which
 * does not. The fixture fixes the locale and the clock before a row is made, because default dates
 * and number formats come from them.
 */
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include "document/VLDocumentKind.h"
#include "document/VLDocumentSmartListCriteria.h"
#include "foundation/VLDateUtil.h"
#include "model/VLSmartList.h"
#include "model/VLSmartListRule.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLImageView.h"
#include "widgets/VLPopUpButton.h"
#include "window/VLSmartListDateInTheLastView.h"
#include "window/VLSmartListEntryController.h"
#include "window/VLSmartListRangeRatingView.h"
#include "window/VLSmartListRangeTextFieldView.h"
#include "window/VLSmartListSingleRatingView.h"
#include "window/VLSmartListSingleTextFieldView.h"

#include "SmartListRows.h"

namespace {

using SmartListRows::choose;
using SmartListRows::type;

// Day and month are both 5, so a default of "05-05-2024" does not tell which comes first. The
// tests with 12-31-2020 and 1/2/2024 settle that the month does.
QDateTime fixedNow()
{
    return QDateTime(QDate(2024, 5, 5), QTime(9, 0));
}

// Rows of a book library on a fixed day, in American English unless a test says otherwise.
class SmartListEntry : public ::testing::Test
{
protected:
    // Both settings apply to the whole process. They have to be in place before makeRow(), and a
    // test that needs German replaces the locale before making its row.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        VLSmartList::setClock(&fixedNow);
    }
    // Runs after a failed test too, so neither the fixed day nor a German locale carries over into
    // later tests.
    void TearDown() override
    {
        VLSmartList::setClock(nullptr);
        QLocale::setDefault(QLocale::system());
    }

    // Dates show in the American short format ("M/d/yyyy") whatever the system's.
    static std::unique_ptr<VLSmartListEntryController> makeRow(const VLDocumentKind &kind = VLDocumentKind::book())
    {
        auto row = std::make_unique<VLSmartListEntryController>(VLDocumentSmartListCriteria::forKind(kind).criteria());
        // Replaces the formatter the row was built with, before an attribute is chosen or a rule
        // loaded, so that the dates shown do not depend on the system.
        row->setDateFormatter(dateFormatter("M/d/yy"));
        return row;
    }

    // Builds the formatter from a short pattern. Its two-digit year comes out with four digits:
    // "M/d/yy" shows 5/5/2024 and "dd.MM.yy" shows 31.12.2020.
    static VLDatePattern dateFormatter(const char *shortPattern)
    {
        return VLDateUtil::standardDateFormatterForDateBit(
            0, VLDateUtil::dateFormatObject(QString::fromLatin1(shortPattern)));
    }
};

// The whole map is compared, so a key too many fails as surely as a missing one. The empty text is
// still written as a value rather than left out.
TEST_F(SmartListEntry, ANewRowTestsTheFirstAttributeWithItsFirstOperator)
{
    const auto row = makeRow();
    EXPECT_EQ(row->lhsPopUpButton()->currentText(), "Author");
    EXPECT_EQ(row->operatorPopUpButton()->currentText(), "contains");
    ASSERT_EQ(row->currentValueView(), row->rhsSingleTextFieldView());
    EXPECT_TRUE(row->rhsSingleTextFieldView()->textField()->text().isEmpty());
    const QVariantMap expected {{"type", "text"}, {"lhs", "Author"}, {"lhsKey", "authors"}, {"operator", "contains"},
        {"rhs", QVariantMap {{"value", ""}}}, {"toMany", 1}};
    EXPECT_EQ(row->qualifierDictionary(), expected);
    // The attribute on top depends on the document kind, so the default cannot be a fixed
    // "Author".
    EXPECT_EQ(makeRow(VLDocumentKind::album())->lhsPopUpButton()->currentText(), "Artist");
}

// Goes through three stages for each case: the right value view with its default, the rule written
// from it, and a second row loaded from that rule. A new operator or type needs a case here to be
// covered.
TEST_F(SmartListEntry, EachTypeAndOperatorShowsItsValueViewWithDefaultsAndWritesThemBackEqual)
{
    // The stored forms of the defaults. Numbers are strings as well, and dates are written with
    // the month first and dashes, unlike the 5/5/2024 in the field.
    const QVariantMap today {{"value", "05-05-2024"}};
    const QVariantMap todayRange {{"fromValue", "05-05-2024"}, {"toValue", "05-05-2024"}};
    const QVariantMap oneDay {{"numberValue", "1"}, {"timePeriodValue", "days"}};
    struct Case
    {
        const char *lhs;
        const char *op;
        // "single", "range", "rating", "ratingRange", "period" or "none".
        const char *view;
        QVariantMap rhs;
        // What the first field shows.
        const char *shown = "";
    };
    const Case cases[] = {
        {"Title", "contains", "single", {{"value", ""}}},
        {"Title", "does not contain", "single", {{"value", ""}}},
        {"Title", "is", "single", {{"value", ""}}},
        {"Title", "is not", "single", {{"value", ""}}},
        {"Title", "starts with", "single", {{"value", ""}}},
        {"Title", "ends with", "single", {{"value", ""}}},
        {"Copies", "is", "single", {{"value", "0"}}, "0"},
        {"Copies", "is not", "single", {{"value", "0"}}, "0"},
        {"Copies", "is greater than", "single", {{"value", "0"}}, "0"},
        {"Copies", "is less than", "single", {{"value", "0"}}, "0"},
        {"Copies", "is in the range", "range", {{"fromValue", "0"}, {"toValue", "0"}}, "0"},
        {"Price", "is", "single", {{"value", "0.00"}}, "0.00"},
        {"Price", "is greater than", "single", {{"value", "0.00"}}, "0.00"},
        {"Price", "is in the range", "range", {{"fromValue", "0.00"}, {"toValue", "0.00"}}, "0.00"},
        {"Rating", "is", "rating", {{"value", "0"}}},
        {"Rating", "is not", "rating", {{"value", "0"}}},
        {"Rating", "is less than", "rating", {{"value", "0"}}},
        {"Rating", "is in the range", "ratingRange", {{"fromValue", "0"}, {"toValue", "0"}}},
        {"Owned", "is set", "none", {}},
        {"Owned", "is not set", "none", {}},
        {"Date Added", "is", "single", today, "5/5/2024"},
        {"Date Added", "is not", "single", today, "5/5/2024"},
        {"Date Added", "is after", "single", today, "5/5/2024"},
        {"Date Added", "is before", "single", today, "5/5/2024"},
        {"Date Added", "is in the range", "range", todayRange, "5/5/2024"},
        {"Date Added", "is in the last", "period", oneDay, "1"},
        {"Date Added", "is not in the last", "period", oneDay, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lhs) + " " + c.op);
        const auto row = makeRow();
        choose(*row, c.lhs, c.op);
        const QString view = c.view;
        // The cast gives the last branch the common base type, to which the other branches then
        // convert. Two different view classes side by side have no common pointer type, and the
        // expression would not compile.
        VLSmartListValueView *const expectedView = view == "single" ? row->rhsSingleTextFieldView()
            : view == "range"                                       ? row->rhsRangeTextFieldView()
            : view == "rating"                                      ? row->rhsSingleRatingView()
            : view == "ratingRange"                                 ? row->rhsRangeRatingView()
            : view == "period" ? static_cast<VLSmartListValueView *>(row->rhsDateInTheLastView())
                               : nullptr;
        EXPECT_EQ(row->currentValueView(), expectedView);
        // Rating views have no text to read and a boolean has no view, so for those just the view
        // and the rule are compared.
        if (view == "single") {
            EXPECT_EQ(row->rhsSingleTextFieldView()->textField()->text(), c.shown);
        } else if (view == "range") {
            // The upper field is read here. Both ends start with the same default, and the rule
            // compared below covers the lower one.
            EXPECT_EQ(row->rhsRangeTextFieldView()->toTextField()->text(), c.shown);
        } else if (view == "period") {
            EXPECT_EQ(row->rhsDateInTheLastView()->timePeriodTextField()->text(), c.shown);
        }

        const QVariantMap rule = row->qualifierDictionary();
        EXPECT_EQ(rule.value("operator").toString(), c.op);
        EXPECT_EQ(rule.value("lhs").toString(), c.lhs);
        // Tells a missing "rhs" from an empty one. The next comparison cannot, since a missing
        // value also converts to an empty map.
        EXPECT_EQ(rule.contains("rhs"), expectedView != nullptr);
        EXPECT_EQ(rule.value("rhs").toMap(), c.rhs);
        // Defaults can be stored as they are, even an empty text, so a row that has just been
        // added does not block saving.
        EXPECT_TRUE(row->holdsStorableRule());

        // A fresh row knows nothing but the rule, so the round trip cannot succeed through state
        // left behind in the first row.
        const auto shownAgain = makeRow();
        shownAgain->handleQualifierDictionary(rule);
        EXPECT_EQ(shownAgain->currentValueView() ? shownAgain->currentValueView()->metaObject()->className() : "",
            expectedView ? expectedView->metaObject()->className() : "");
        // Loading and writing again must give an equal map. Otherwise opening a list and saving it
        // untouched would change its rules.
        EXPECT_EQ(shownAgain->qualifierDictionary(), rule);
    }
}

// German is used because its comma and point swap roles compared with the stored form, so a value
// written in the user's format would stand out.
TEST_F(SmartListEntry, TypedValuesAreWrittenInTheFormsTheRuleReaderReads)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        const char *lhs;
        const char *op;
        const char *typed;
        const char *written;
    };
    // Text keeps its trailing space. A price is written with a point and two decimals, so "12"
    // becomes "12.00", and a whole number gets no group separator: "1200", not "1.200".
    const Case cases[] = {
        {"Title", "contains", "Dune ", "Dune "},
        {"Price", "is", "3,50", "3.50"},
        {"Price", "is greater than", "12", "12.00"},
        {"Copies", "is", "1200", "1200"},
        // The field refuses what is no whole number of 0 or more.
        {"Copies", "is", "-3", "3"},
        {"Pages", "is less than", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lhs) + " " + c.typed);
        const auto row = makeRow();
        choose(*row, c.lhs, c.op);
        // Typed into the field as a user would, so its input rules apply: the minus of "-3" is
        // turned away and the 3 gets in.
        type(row->rhsSingleTextFieldView()->textField(), QString::fromUtf8(c.typed));
        EXPECT_EQ(row->qualifierDictionary().value("rhs").toMap().value("value").toString(), c.written);
        // An emptied number field is still storable and is written as an empty string. Date fields
        // differ, as the test on missing dates shows.
        EXPECT_TRUE(row->holdsStorableRule());
    }
}

TEST_F(SmartListEntry, StoredNumbersShowInTheUsersLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto row = makeRow();
    // The stored "3.5" is read with a point although the locale uses a comma. It is shown as
    // "3,50" and written back as "3.50", so the value stays while the digits are evened out.
    row->handleQualifierDictionary({{"type", "float"}, {"lhs", "Price"}, {"lhsKey", "price"}, {"operator", "is"},
        {"rhs", QVariantMap {{"value", "3.5"}}}, {"toMany", 0}});
    EXPECT_EQ(row->rhsSingleTextFieldView()->textField()->text(), "3,50");
    EXPECT_EQ(row->qualifierDictionary().value("rhs").toMap().value("value"), "3.50");
}

TEST_F(SmartListEntry, AStoredDateShowsInTheUsersFormatAndIsWrittenBackUnchanged)
{
    // With 31 as the day, the parts cannot be swapped unnoticed, since there is no month 31.
    const QVariantMap rule {{"type", "date"}, {"lhs", "Date Added"}, {"lhsKey", "dateAdded"}, {"operator", "is before"},
        {"rhs", QVariantMap {{"value", "12-31-2020"}}}, {"toMany", 0}};
    struct Case
    {
        const char *shortPattern;
        const char *shown;
    };
    for (const Case &c : {Case {"M/d/yy", "12/31/2020"}, Case {"dd.MM.yy", "31.12.2020"}}) {
        SCOPED_TRACE(c.shortPattern);
        const auto row = makeRow();
        // The formatter has to be set before the rule is loaded, because loading fills the field
        // with the date in that format.
        row->setDateFormatter(dateFormatter(c.shortPattern));
        row->handleQualifierDictionary(rule);
        EXPECT_EQ(row->rhsSingleTextFieldView()->textField()->text(), c.shown);
        EXPECT_EQ(row->qualifierDictionary(), rule);
    }
}

TEST_F(SmartListEntry, ADateFieldWithoutADateCannotBeStored)
{
    const auto row = makeRow();
    choose(*row, "Date Added", "is in the range");
    // Just the upper end is spoiled. One bad end is enough to make the whole range unfit to store.
    type(row->rhsRangeTextFieldView()->toTextField(), "someday");
    EXPECT_FALSE(row->holdsStorableRule());
    // The property marks the field at fault, so the user can be shown which end is wrong rather
    // than just that the row is.
    EXPECT_TRUE(row->rhsRangeTextFieldView()->toTextField()->property("unstorable").toBool());
    // An empty date field is refused like an unreadable one. There is no empty date to store,
    // while text and numbers may be left blank.
    row->rhsRangeTextFieldView()->toTextField()->clear();
    EXPECT_FALSE(row->holdsStorableRule());
    // Another operator shows another field; the range's bad end no longer counts.
    choose(row->operatorPopUpButton(), "is after");
    EXPECT_TRUE(row->holdsStorableRule());
}

TEST_F(SmartListEntry, AStoredPeriodSelectsItsUnit)
{
    // The unit is stored as the plain word "months" and shown in translation. The title on the
    // button is compared with the translated text, the rule with the stored word.
    const QVariantMap rule {{"type", "date"}, {"lhs", "Date Read"}, {"lhsKey", "dateUsed"},
        {"operator", "is not in the last"}, {"rhs", QVariantMap {{"numberValue", "3"}, {"timePeriodValue", "months"}}},
        {"toMany", 0}};
    const auto row = makeRow();
    row->handleQualifierDictionary(rule);
    EXPECT_EQ(row->rhsDateInTheLastView()->timePeriodPopUpButton()->currentText(), VLLocalizedString("months"));
    EXPECT_EQ(row->rhsDateInTheLastView()->timePeriodTextField()->text(), "3");
    EXPECT_EQ(row->qualifierDictionary(), rule);
}

TEST_F(SmartListEntry, ABooleanRuleHasNoValue)
{
    // The rule carries no "rhs" key, and the equality at the end shows that loading and writing it
    // does not add one.
    const QVariantMap rule {
        {"type", "boolean"}, {"lhs", "Owned"}, {"lhsKey", "ownedFlag"}, {"operator", "is not set"}, {"toMany", 0}};
    const auto row = makeRow();
    row->handleQualifierDictionary(rule);
    EXPECT_EQ(row->currentValueView(), nullptr);
    EXPECT_EQ(row->qualifierDictionary(), rule);
}

// The rules here lack "rhs" altogether. They are loaded into one row in turn, so what an earlier
// rule left behind must not show either.
TEST_F(SmartListEntry, MissingStoredValuesShowEmpty)
{
    const auto row = makeRow();
    row->handleQualifierDictionary({{"type", "rating"}, {"lhs", "Rating"}, {"operator", "is in the range"}});
    EXPECT_EQ(row->rhsRangeRatingView()->fromRatingView()->rating(), 0);
    row->handleQualifierDictionary({{"type", "integer"}, {"lhs", "Pages"}, {"operator", "is"}});
    EXPECT_TRUE(row->rhsSingleTextFieldView()->textField()->text().isEmpty());
    row->handleQualifierDictionary({{"type", "date"}, {"lhs", "Date Added"}, {"operator", "is in the last"}});
    // The missing number shows as 0, not as the 1 that a newly chosen period starts with, and the
    // unit falls back to the first choice.
    EXPECT_EQ(row->rhsDateInTheLastView()->timePeriodTextField()->text(), "0");
    EXPECT_EQ(row->rhsDateInTheLastView()->timePeriodPopUpButton()->currentIndex(), 0);
}

TEST_F(SmartListEntry, ARuleWithAnUnknownTitleIsFoundByItsKey)
{
    const auto row = makeRow();
    // No attribute is titled "title" in lower case, so the match comes from "lhsKey". Writing the
    // rule back gives the title as the button shows it.
    row->handleQualifierDictionary({{"type", "text"}, {"lhs", "title"}, {"lhsKey", "title"}, {"operator", "ends with"},
        {"rhs", QVariantMap {{"value", "Day"}}}, {"toMany", 0}});
    EXPECT_EQ(row->lhsPopUpButton()->currentText(), "Title");
    EXPECT_EQ(row->operatorPopUpButton()->currentText(), "ends with");
    EXPECT_EQ(row->qualifierDictionary().value("lhs"), "Title");
}

TEST_F(SmartListEntry, ChangingTheOperatorKeepsValuesAndChangingTheAttributeClearsThem)
{
    const auto row = makeRow();
    choose(*row, "Date Added", "is");
    // Typed month first, so this is the second of January, which is stored as "01-02-2024".
    type(row->rhsSingleTextFieldView()->textField(), "1/2/2024");
    choose(row->operatorPopUpButton(), "is after");
    EXPECT_EQ(row->qualifierDictionary().value("rhs").toMap().value("value"), "01-02-2024");
    // Both attributes are dates and could share the value, yet the field goes back to its default,
    // the fixed day.
    choose(row->lhsPopUpButton(), "Date Read");
    EXPECT_EQ(row->qualifierDictionary().value("rhs").toMap().value("value"), "05-05-2024");
}

TEST_F(SmartListEntry, ToManyIsSetForTheAttributesOfManyValues)
{
    // Pools the titles from the four kinds. A title missing here is expected to give 0, so a new
    // attribute with many values has to be added.
    const QStringList toMany {
        "Keyword", "Author", "LOC Subject", "Artist", "Track", "Director", "Actor", "Role", "Character", "Story"};
    for (const VLDocumentKind *kind :
        {&VLDocumentKind::book(), &VLDocumentKind::album(), &VLDocumentKind::movie(), &VLDocumentKind::comic()}) {
        const auto row = makeRow(*kind);
        // Works through whatever the button offers for the kind, so attributes added later are
        // tested without a change to the loop.
        for (int i = 0; i < row->lhsPopUpButton()->count(); ++i) {
            choose(row->lhsPopUpButton(), row->lhsPopUpButton()->itemText(i));
            const QVariantMap rule = row->qualifierDictionary();
            EXPECT_EQ(rule.value("toMany").toInt(), toMany.contains(rule.value("lhs").toString()) ? 1 : 0)
                << rule.value("lhs").toString().toStdString();
        }
    }
}

TEST_F(SmartListEntry, ARangeRatingsUpperEndIsRaisedToTheLowerWhenLetGo)
{
    const auto row = makeRow();
    choose(*row, "Rating", "is in the range");
    // A click needs real geometry. The row is sized and shown, and the layout is activated at once
    // rather than whenever events are next handled.
    row->view()->resize(700, 40);
    row->view()->show();
    row->view()->layout()->activate();
    VLSmartListRangeRatingView *range = row->rhsRangeRatingView();
    // Leaves the ends crossed on purpose, lower 4 and upper 2, so that the correction has
    // something to do once the mouse is released.
    range->handleFromValue(4);
    range->handleToValue(2);
    VLImageView *upper = range->toRatingView();
    ASSERT_GT(upper->width(), 6);
    // One pixel from the left edge asks for a rating well below the lower end. On release the
    // upper end is lifted to 4, and the range is stored as 4 to 4.
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(1, upper->height() / 2));
    EXPECT_EQ(upper->rating(), 4);
    EXPECT_EQ(row->qualifierDictionary().value("rhs").toMap(), (QVariantMap {{"fromValue", "4"}, {"toValue", "4"}}));
}

} // namespace
