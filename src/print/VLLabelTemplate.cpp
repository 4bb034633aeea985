/*
 * Reads a sheet's measurements from a dictionary and works out where its labels lie.
 * fromDictionary() refuses a grid without rows or columns, so the divisions by those counts in a
 * template it returns are sound. Lengths stay in the template's unit; page() swaps the axes for a
 * landscape sheet, pageInPoints() scales that result for printing, and Page::cellRect() places a
 * cell that cellAtPosition() has found. loadTable() supplies the shipped dictionaries under
 * localized names.
 */
#include "print/VLLabelTemplate.h"

#include "foundation/StringCategory.h"
#include "platform/VLBundle.h"
#include "platform/VLLocalizedString.h"

const QString VLLabelTemplate::paperWidthKey = QStringLiteral("paperWidth");
const QString VLLabelTemplate::paperHeightKey = QStringLiteral("paperHeight");
const QString VLLabelTemplate::marginLeftKey = QStringLiteral("marginLeft");
const QString VLLabelTemplate::marginRightKey = QStringLiteral("marginRight");
const QString VLLabelTemplate::marginTopKey = QStringLiteral("marginTop");
const QString VLLabelTemplate::marginBottomKey = QStringLiteral("marginBottom");
const QString VLLabelTemplate::numberOfRowsKey = QStringLiteral("numberOfRows");
const QString VLLabelTemplate::numberOfColumnsKey = QStringLiteral("numberOfColumns");
const QString VLLabelTemplate::horizontalSpacingKey = QStringLiteral("horizontalSpacing");
const QString VLLabelTemplate::verticalSpacingKey = QStringLiteral("verticalSpacing");
// Second spelling of the two spacing keys, looked up only when the first is absent.
const QString VLLabelTemplate::spacingHorizontalKey = QStringLiteral("spacingHorizontal");
const QString VLLabelTemplate::spacingVerticalKey = QStringLiteral("spacingVertical");
const QString VLLabelTemplate::unitOfMeasureKey = QStringLiteral("unitOfMeasure");
const QString VLLabelTemplate::orientationKey = QStringLiteral("orientation");
const QString VLLabelTemplate::startIndexKey = QStringLiteral("startIndex");
const QString VLLabelTemplate::startIndexFlagKey = QStringLiteral("startIndexFlag");
const QString VLLabelTemplate::inchUnit = QStringLiteral("inch");
const QString VLLabelTemplate::millimeterUnit = QStringLiteral("millimeter");

namespace {

constexpr double pointsPerInch = 72.0;
// No label paper has more rows or columns than this; a larger grid is no template (its count of
// labels would not even fit the counters that page through it).
constexpr double largestGridSide = 1000.0;
constexpr double millimetresPerInch = 25.4;

double numberFor(const QVariantMap &dictionary, const QString &key, const QString &otherKey = QString())
{
    // The second key counts only when the first has no valid value; a first value that is no
    // number still wins and reads as 0, as does a measure missing altogether.
    QVariant value = dictionary.value(key);
    if (!value.isValid() && !otherKey.isEmpty())
        value = dictionary.value(otherKey);
    return value.toDouble();
}

// The names of the paper's edges a template's name may hold, translated in place.
QString localizedName(const QString &name)
{
    // The first word found ends the search, so a name has one of the two words translated,
    // wherever it occurs in it.
    for (const QString &word : {QStringLiteral("Bottom"), QStringLiteral("Top")}) {
        if (name.contains(word))
            return QString(name).replace(word, VLLocalizedString(word));
    }
    return name;
}

} // namespace

std::optional<VLLabelTemplate> VLLabelTemplate::fromDictionary(const QVariantMap &dictionary)
{
    for (const QString &key : {numberOfRowsKey, numberOfColumnsKey}) {
        const double side = dictionary.value(key).toDouble();
        // Tested as a double, before toInt() could meet a number too large for an int. The negated
        // form also refuses NaN, for which every comparison is false. A missing, zero or negative
        // count passes here and is refused below.
        if (!(side <= largestGridSide))
            return std::nullopt;
    }
    VLLabelTemplate label;
    label.numberOfRows = dictionary.value(numberOfRowsKey).toInt();
    label.numberOfColumns = dictionary.value(numberOfColumnsKey).toInt();
    if (label.numberOfRows < 1 || label.numberOfColumns < 1)
        return std::nullopt;
    label.paperWidth = numberFor(dictionary, paperWidthKey);
    label.paperHeight = numberFor(dictionary, paperHeightKey);
    label.marginLeft = numberFor(dictionary, marginLeftKey);
    label.marginRight = numberFor(dictionary, marginRightKey);
    label.marginTop = numberFor(dictionary, marginTopKey);
    label.marginBottom = numberFor(dictionary, marginBottomKey);
    label.horizontalSpacing = numberFor(dictionary, horizontalSpacingKey, spacingHorizontalKey);
    label.verticalSpacing = numberFor(dictionary, verticalSpacingKey, spacingVerticalKey);
    label.unitOfMeasure = dictionary.value(unitOfMeasureKey).toString();
    label.isLandscape = dictionary.value(orientationKey).toInt() != 0;
    return label;
}

QVariantMap VLLabelTemplate::loadTable()
{
    const QVariantMap shipped = VLBundle::propertyListForResource(QStringLiteral("Labels")).toMap();
    QVariantMap table = shipped;
    // Walks the shipped map while changing the copy, since removing an entry from the map being
    // walked would invalidate the iterator.
    for (auto entry = shipped.cbegin(); entry != shipped.cend(); ++entry) {
        const QString name = localizedName(entry.key());
        if (name == entry.key())
            continue;
        table.remove(entry.key());
        table.insert(name, entry.value());
    }
    return table;
}

QStringList VLLabelTemplate::sortedNames(const QVariantMap &table)
{
    QStringList names = table.keys();
    // The map's keys come in code unit order, capitals before small letters, so they are sorted
    // again for display.
    VLCategory::sortLocalizedCaseInsensitive(names);
    return names;
}

VLLabelTemplate::Cell VLLabelTemplate::cellAtPosition(qint64 k, int rows, int columns, bool rowByRow)
{
    if (rows < 1 || columns < 1)
        return {};
    // With 3 rows and 2 columns, position 3 is row 1, column 1 when filling row by row, and row 0,
    // column 1 otherwise. The position must lie within one sheet; callers with a running position
    // take the remainder first.
    if (rowByRow)
        return {int(k / columns), int(k % columns)};
    return {int(k % rows), int(k / rows)};
}

double VLLabelTemplate::pointsPerUnit() const
{
    // A millimetre is about 2.83 points, so paper 210 millimetres wide comes to about 595 points.
    return unitOfMeasure == inchUnit ? pointsPerInch : pointsPerInch / millimetresPerInch;
}

double VLLabelTemplate::inchesPerUnit() const
{
    return unitOfMeasure == millimeterUnit ? 1.0 / millimetresPerInch : 1.0;
}

double VLLabelTemplate::cellWidth() const
{
    // There is one gap fewer than columns: paper 210 wide with margins of 5, three columns and
    // gaps of 2.5 leaves (210 - 10 - 5) / 3 = 65. Margins and gaps wider than the paper make it
    // negative, which labelRect() tests for.
    return (paperWidth - marginLeft - marginRight - (numberOfColumns - 1) * horizontalSpacing) / numberOfColumns;
}

double VLLabelTemplate::cellHeight() const
{
    return (paperHeight - marginTop - marginBottom - (numberOfRows - 1) * verticalSpacing) / numberOfRows;
}

VLLabelTemplate::Page VLLabelTemplate::page() const
{
    if (!isLandscape) {
        return {QSizeF(paperWidth, paperHeight), marginLeft, marginRight, marginTop, marginBottom, horizontalSpacing,
            verticalSpacing, numberOfRows, numberOfColumns, QSizeF(cellWidth(), cellHeight())};
    }
    // The sheet turned a quarter clockwise: its bottom edge comes to the left, its left edge to
    // the top, and rows become columns. A 210 by 297 sheet of 3 rows and 2 columns becomes 297 by
    // 210 with 2 rows and 3 columns. The print view turns its text the same way, so the two must
    // change together.
    return {QSizeF(paperHeight, paperWidth), marginBottom, marginTop, marginLeft, marginRight, verticalSpacing,
        horizontalSpacing, numberOfColumns, numberOfRows, QSizeF(cellHeight(), cellWidth())};
}

VLLabelTemplate::Page VLLabelTemplate::pageInPoints() const
{
    const double f = pointsPerUnit();
    // Every length is scaled, the row and column counts are not; a length left out would shift the
    // printed cells.
    Page scaled = page();
    scaled.size *= f;
    scaled.leftMargin *= f;
    scaled.rightMargin *= f;
    scaled.topMargin *= f;
    scaled.bottomMargin *= f;
    scaled.spacingHorizontal *= f;
    scaled.spacingVertical *= f;
    scaled.cellSize *= f;
    return scaled;
}

QPageSize VLLabelTemplate::pageSize() const
{
    // Exact, so that a sheet a little off a standard size keeps its own size, and a turned one its
    // width greater than its height.
    return QPageSize(page().size, unitOfMeasure == inchUnit ? QPageSize::Inch : QPageSize::Millimeter, QString(),
        QPageSize::ExactMatch);
}

QRectF VLLabelTemplate::Page::cellRect(const Cell &cell) const
{
    // Works in whatever unit the page holds. With a left margin of 5, cells 65 wide and gaps of
    // 2.5, column 2 starts at 5 + 2 * 67.5 = 140.
    return QRectF(leftMargin + cell.column * (cellSize.width() + spacingHorizontal),
        topMargin + cell.row * (cellSize.height() + spacingVertical), cellSize.width(), cellSize.height());
}
