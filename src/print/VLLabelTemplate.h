#pragma once

#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// One kind of ready-cut label paper: the paper, its margins, the grid of labels and the gaps
// between them, in the template's own unit. The print sheet, both previews and the label print view
// read templates only through fromDictionary(), so what a preview shows is what prints.
class VLLabelTemplate
{
public:
    // The keys of a template dictionary.
    static const QString paperWidthKey;
    static const QString paperHeightKey;
    static const QString marginLeftKey;
    static const QString marginRightKey;
    static const QString marginTopKey;
    static const QString marginBottomKey;
    static const QString numberOfRowsKey;
    static const QString numberOfColumnsKey;
    // Two names for each gap are in use; either is read, the first of each pair when both are given.
    static const QString horizontalSpacingKey;
    static const QString verticalSpacingKey;
    static const QString spacingHorizontalKey;
    static const QString spacingVerticalKey;
    static const QString unitOfMeasureKey;
    static const QString orientationKey;
    // Added by the library window to the template it hands to the print view.
    static const QString startIndexKey;
    static const QString startIndexFlagKey;

    static const QString inchUnit;
    static const QString millimeterUnit;

    // A cell of the grid, both counted from 0: row 0 at the top, column 0 at the left.
    struct Cell
    {
        int row = 0;
        int column = 0;
        bool operator==(const Cell &) const = default;
    };

    // The page as printed, in template units, y down from its top-left corner. A landscape
    // template's page is its paper turned a quarter turn clockwise: the paper's left edge becomes
    // the top, so the paper's rows become the page's columns (its first row the rightmost column).
    struct Page
    {
        QSizeF size;
        double leftMargin = 0.0;
        double rightMargin = 0.0;
        double topMargin = 0.0;
        double bottomMargin = 0.0;
        double spacingHorizontal = 0.0;
        double spacingVertical = 0.0;
        int rows = 0;
        int columns = 0;
        QSizeF cellSize;

        QRectF cellRect(const Cell &cell) const;
        int cellsPerPage() const { return rows * columns; }
    };

    // The template of a dictionary; none without at least one row and one column, so that nothing
    // divides by zero, or with more than a thousand of either. A missing number reads as 0.
    static std::optional<VLLabelTemplate> fromDictionary(const QVariantMap &dictionary);

    // The shipped templates by name, the words "Bottom" and "Top" of a name in the user's language
    // (only "Bottom" when a name holds both); empty when the file is missing or unreadable.
    static QVariantMap loadTable();
    // The names in the user's order, ignoring case.
    static QStringList sortedNames(const QVariantMap &table);

    // Position k (from 0) of a sheet of the grid, filled row by row (left to right, then the next
    // row down) or column by column (top to bottom, then the next column to the right).
    static Cell cellAtPosition(qint64 k, int rows, int columns, bool rowByRow);

    // Points per template unit: 72 for inches, anything else counts as millimetres.
    double pointsPerUnit() const;
    // Inches per template unit: 1/25.4 for millimetres, anything else counts as inches.
    double inchesPerUnit() const;

    // The cell of the paper as it stands, in template units.
    double cellWidth() const;
    double cellHeight() const;
    int labelsPerSheet() const { return numberOfRows * numberOfColumns; }

    // The page as printed, in template units.
    Page page() const;
    // The same page scaled to points.
    Page pageInPoints() const;
    // The paper of the page, in the template's unit, exactly.
    QPageSize pageSize() const;

    double paperWidth = 0.0;
    double paperHeight = 0.0;
    double marginLeft = 0.0;
    double marginRight = 0.0;
    double marginTop = 0.0;
    double marginBottom = 0.0;
    int numberOfRows = 0;
    int numberOfColumns = 0;
    double horizontalSpacing = 0.0;
    double verticalSpacing = 0.0;
    QString unitOfMeasure;
    bool isLandscape = false;
};
