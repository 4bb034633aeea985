/*
 * Tests how a label template is read from a dictionary and turned into a grid of cells on a page.
 * Reading either refuses the dictionary with an empty optional or gives a template, from which
 * cell size, fill order, unit conversion and the page as printed are derived. Most tests start
 * from one of the shared dictionaries, several after changing entries to reach a certain case. The
 * last two load the shipped table, one to check its translated names and one to check that the
 * cells fit the paper.
 */
#include <QRectF>
#include <gtest/gtest.h>
#include <limits>

#include "LabelTemplates.h"
#include "ScopedTranslation.h"
#include "platform/VLBundle.h"
#include "print/VLLabelTemplate.h"

TEST(LabelTemplate, TheLetterSheetOfThirtyHasCellsOfTwoAndFiveEighthsByOneInch)
{
    const std::optional<VLLabelTemplate> label = VLLabelTemplate::fromDictionary(LabelTemplates::letterThirty());
    ASSERT_TRUE(label);
    // Margins and gaps leave 8.5 - 2 * 0.1875 - 2 * 0.125 = 7.875 inches for three columns, and 11
    // - 2 * 0.5 = 10 for ten rows.
    EXPECT_DOUBLE_EQ(label->cellWidth(), 2.625);
    EXPECT_DOUBLE_EQ(label->cellHeight(), 1.0);
    EXPECT_EQ(label->labelsPerSheet(), 30);
    // Row 2, column 1 from the paper's top-left corner.
    const VLLabelTemplate::Page page = label->page();
    // A cell is named by row, then column. One column is a step of 2.625 + 0.125 = 2.75 across,
    // and two rows are 2.0 down.
    EXPECT_EQ(page.cellRect({2, 1}), QRectF(0.1875 + 2.75, 0.5 + 2.0, 2.625, 1.0));
    EXPECT_EQ(page.cellsPerPage(), 30);
}

TEST(LabelTemplate, PositionsFollowTheFillOrder)
{
    struct Case
    {
        qint64 position;
        bool rowByRow;
        VLLabelTemplate::Cell cell;
    };
    // Filling down, the column is position / 10 and the row the remainder; filling across, the row
    // is position / 3 and the column the remainder. Position 10 is therefore {0, 1} or {3, 1},
    // while the last one, 29, is {9, 2} either way.
    const Case cases[] = {
        {4, true, {1, 1}},
        {4, false, {4, 0}},
        {5, false, {5, 0}},
        {5, true, {1, 2}},
        {10, false, {0, 1}},
        {10, true, {3, 1}},
        {29, false, {9, 2}},
        {29, true, {9, 2}},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(VLLabelTemplate::cellAtPosition(row.position, 10, 3, row.rowByRow), row.cell)
            << "position " << row.position << (row.rowByRow ? " row by row" : " column by column");
    }
}

TEST(LabelTemplate, UnitsTurnIntoPointsAndInches)
{
    struct Case
    {
        QVariant unit;
        double pointsPerUnit;
        double inchesPerUnit;
    };
    // Without a unit the two factors part ways: pointsPerUnit takes the numbers as millimetres,
    // about 2.83 points each, and inchesPerUnit takes them as inches.
    const Case cases[] = {
        {VLLabelTemplate::inchUnit, 72.0, 1.0},
        {VLLabelTemplate::millimeterUnit, 72.0 / 25.4, 1.0 / 25.4},
        // Each conversion has its own fallback; templates carry one of the two names.
        {QVariant(), 72.0 / 25.4, 1.0},
    };
    for (const Case &row : cases) {
        QVariantMap dictionary = LabelTemplates::letterThirty();
        // For the row without a unit this stores an invalid QVariant, so the key is present but
        // holds nothing.
        dictionary.insert(VLLabelTemplate::unitOfMeasureKey, row.unit);
        const std::optional<VLLabelTemplate> label = VLLabelTemplate::fromDictionary(dictionary);
        ASSERT_TRUE(label);
        EXPECT_DOUBLE_EQ(label->pointsPerUnit(), row.pointsPerUnit) << row.unit.toString().toStdString();
        EXPECT_DOUBLE_EQ(label->inchesPerUnit(), row.inchesPerUnit) << row.unit.toString().toStdString();
    }
    const std::optional<VLLabelTemplate> letter = VLLabelTemplate::fromDictionary(LabelTemplates::letterThirty());
    // At 72 points to the inch, 8.5 by 11 becomes 612 by 792, and a label width of 2.625 becomes
    // 189.
    EXPECT_EQ(letter->pageInPoints().size, QSizeF(612.0, 792.0));
    EXPECT_EQ(letter->pageInPoints().cellSize, QSizeF(189.0, 72.0));
    EXPECT_EQ(letter->pageSize().sizePoints(), QSize(612, 792));
}

TEST(LabelTemplate, EitherNameOfTheGapsIsRead)
{
    QVariantMap dictionary = LabelTemplates::letterThirty();
    // The usual names have to go first, so that the gaps can be found only under the other pair.
    dictionary.remove(VLLabelTemplate::horizontalSpacingKey);
    dictionary.remove(VLLabelTemplate::verticalSpacingKey);
    dictionary.insert(VLLabelTemplate::spacingHorizontalKey, 0.125);
    dictionary.insert(VLLabelTemplate::spacingVerticalKey, 0.25);
    const std::optional<VLLabelTemplate> label = VLLabelTemplate::fromDictionary(dictionary);
    ASSERT_TRUE(label);
    EXPECT_DOUBLE_EQ(label->horizontalSpacing, 0.125);
    EXPECT_DOUBLE_EQ(label->verticalSpacing, 0.25);
    EXPECT_DOUBLE_EQ(label->cellWidth(), 2.625);

    // Now the vertical gap is missing under both names. It reads as zero and the template is still
    // accepted, which the direct dereference below relies on.
    dictionary.remove(VLLabelTemplate::spacingVerticalKey);
    EXPECT_DOUBLE_EQ(VLLabelTemplate::fromDictionary(dictionary)->verticalSpacing, 0.0);
}

TEST(LabelTemplate, ATemplateWithoutRowsOrColumnsIsRefused)
{
    // The cell size is a division by these two counts, so a zero and an absent entry are refused
    // alike.
    for (const QString &key : {VLLabelTemplate::numberOfRowsKey, VLLabelTemplate::numberOfColumnsKey}) {
        QVariantMap dictionary = LabelTemplates::letterThirty();
        dictionary.insert(key, 0);
        EXPECT_FALSE(VLLabelTemplate::fromDictionary(dictionary)) << key.toStdString();
        dictionary.remove(key);
        EXPECT_FALSE(VLLabelTemplate::fromDictionary(dictionary)) << key.toStdString();
    }
    EXPECT_FALSE(VLLabelTemplate::fromDictionary({}));
}

// A grid larger than any label paper would overflow the count of labels on a sheet.
TEST(LabelTemplate, ATemplateWithAHugeGridIsRefused)
{
    // Up to 1000 is accepted for each count and 1001 is refused. 65536 * 65536 is 2 to the power
    // of 32, too large for a 32-bit int, so the counts must be bounded before they are multiplied.
    // NaN makes every "greater than" comparison false, so an upper limit tested that way would let
    // it through.
    const struct
    {
        const char *what;
        QVariant rows;
        QVariant columns;
        bool read;
    } cases[] = {
        {"the largest grid", 1000, 1000, true},
        {"one row too many", 1001, 3, false},
        {"rows times columns past an int", 65536, 65536, false},
        {"the largest int", std::numeric_limits<int>::max(), 2, false},
        {"a huge real", 1e300, 2, false},
        {"a huge text", QStringLiteral("99999999999"), 2, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 2, false},
    };
    for (const auto &entry : cases) {
        // Each pair is tried both ways round, so the limit holds for columns as well as rows: 1001
        // by 3 and 3 by 1001 are both refused.
        for (const bool turned : {false, true}) {
            QVariantMap dictionary = LabelTemplates::letterThirty();
            dictionary.insert(VLLabelTemplate::numberOfRowsKey, turned ? entry.columns : entry.rows);
            dictionary.insert(VLLabelTemplate::numberOfColumnsKey, turned ? entry.rows : entry.columns);
            EXPECT_EQ(VLLabelTemplate::fromDictionary(dictionary).has_value(), entry.read) << entry.what;
        }
    }
}

TEST(LabelTemplate, ALandscapeTemplatePrintsOnItsPaperTurnedClockwise)
{
    const std::optional<VLLabelTemplate> label = VLLabelTemplate::fromDictionary(LabelTemplates::landscapeFour());
    ASSERT_TRUE(label);
    // Upright, a cell is (4 - 0.25 - 0.5 - 0.25) / 2 = 1.5 wide and (6 - 0.75 - 1 - 0.25) / 2 = 2
    // high. On the turned page it is 2 wide and 1.5 high.
    const VLLabelTemplate::Page page = label->page();
    EXPECT_EQ(page.size, QSizeF(6.0, 4.0));
    // The paper's bottom edge is the page's left, its left edge the page's top.
    EXPECT_DOUBLE_EQ(page.leftMargin, 1.0);
    // The paper's top margin of 0.75 ends up on the right, and its right margin of 0.5 at the
    // bottom.
    EXPECT_DOUBLE_EQ(page.rightMargin, 0.75);
    EXPECT_DOUBLE_EQ(page.topMargin, 0.25);
    EXPECT_DOUBLE_EQ(page.bottomMargin, 0.5);
    // A turned cell: the paper's cell height across, its width down.
    EXPECT_EQ(page.cellSize, QSizeF(label->cellHeight(), label->cellWidth()));
    EXPECT_EQ(label->pageSize().sizePoints(), QSize(432, 288));
}

TEST(LabelTemplate, ANameHoldingBottomOrTopIsListedInTheUsersLanguage)
{
    // Has to be in place before loadTable runs, because the names in the table it returns are
    // already translated.
    ScopedTranslation german({{"Bottom", "Unten"}, {"Top", "Oben"}});
    const QVariantMap shipped = VLBundle::propertyListForResource(QStringLiteral("Labels")).toMap();
    const QVariantMap table = VLLabelTemplate::loadTable();
    // Equal sizes rule out that two names became the same in translation and replaced each other
    // as map keys.
    ASSERT_EQ(table.size(), shipped.size());
    bool renamedOne = false;
    for (auto entry = shipped.cbegin(); entry != shipped.cend(); ++entry) {
        QString expected = entry.key();
        // Only one word is translated per name, and Bottom comes first. A name with both words
        // keeps its English Top, as in "Half sheet Top and Unten".
        if (expected.contains("Bottom"))
            expected.replace("Bottom", "Unten");
        else
            expected.replace("Top", "Oben");
        // Notes whether any name changed; if none held either word, the loop would pass without
        // having tested a translation.
        renamedOne = renamedOne || expected != entry.key();
        EXPECT_EQ(table.value(expected), entry.value()) << expected.toStdString();
    }
    EXPECT_TRUE(renamedOne);
    EXPECT_TRUE(table.contains("Half sheet Top and Unten 5-1/2 x 8-1/2 in, 2 per sheet"));
    EXPECT_TRUE(table.contains("File folder Oben tab 14.8 x 105 mm, 36 per sheet"));
    EXPECT_EQ(VLLabelTemplate::sortedNames(table).size(), table.size());
}

TEST(LabelTemplate, EveryShippedTemplatesCellsFitItsPaper)
{
    const QVariantMap table = VLLabelTemplate::loadTable();
    // Keeps an empty or nearly empty table from passing just because the loop has little to check.
    ASSERT_GE(table.size(), 10);
    // These two flags record that a turned and a metric template were among the entries, so both
    // kinds have gone through the checks.
    bool landscape = false;
    bool millimetres = false;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        const std::optional<VLLabelTemplate> label = VLLabelTemplate::fromDictionary(entry.value().toMap());
        ASSERT_TRUE(label) << entry.key().toStdString();
        landscape = landscape || label->isLandscape;
        millimetres = millimetres || label->unitOfMeasure == VLLabelTemplate::millimeterUnit;
        const VLLabelTemplate::Page page = label->page();
        const QRectF paper(QPointF(), page.size);
        const QRectF last = page.cellRect({page.rows - 1, page.columns - 1});
        EXPECT_GT(page.cellSize.width(), 0.0) << entry.key().toStdString();
        EXPECT_GT(page.cellSize.height(), 0.0) << entry.key().toStdString();
        // The far edge of the last cell plus the margin must meet the paper's edge. Sums of such
        // fractions are not exact in a double, hence the tolerance.
        EXPECT_NEAR(last.right() + page.rightMargin, paper.right(), 1e-9) << entry.key().toStdString();
        EXPECT_NEAR(last.bottom() + page.bottomMargin, paper.bottom(), 1e-9) << entry.key().toStdString();
        EXPECT_TRUE(paper.contains(page.cellRect({0, 0}))) << entry.key().toStdString();
    }
    EXPECT_TRUE(landscape);
    EXPECT_TRUE(millimetres);
}
