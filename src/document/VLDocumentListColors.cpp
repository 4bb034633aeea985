/*
 * Turns a table of plain red, green and blue numbers into the five list colours of a library kind.
 * The rows are picked by the kind's item word, and the first one is converted to QColor values.
 * Callers normally go through forKind, which keeps the result.
 */
#include "document/VLDocumentListColors.h"

#include "document/VLDocumentKind.h"
#include "document/VLKindTables.h"

namespace {

struct Rgb
{
    int red;
    int green;
    int blue;

    QColor color() const { return QColor(red, green, blue); }
};

// The table fills these fields by position, so their order must match the order of the numbers in
// each row.
struct ColorRow
{
    Rgb topLine;
    Rgb bottomLine;
    Rgb gradientStart;
    Rgb gradientEnd;
    Rgb background;
};

// One row per kind, so each kind's list holds exactly one.
const QList<VLKindTables::KindRows<ColorRow>> kindRows = {
    {QStringLiteral("Album"), {{{239, 83, 90}, {225, 43, 24}, {233, 121, 145}, {227, 46, 31}, {249, 230, 230}}}},
    {QStringLiteral("Book"), {{{61, 123, 218}, {31, 92, 207}, {89, 153, 209}, {33, 94, 208}, {229, 237, 248}}}},
    {QStringLiteral("Comic"), {{{151, 101, 222}, {95, 63, 209}, {147, 140, 218}, {101, 65, 210}, {239, 231, 252}}}},
    {QStringLiteral("Movie"), {{{26, 26, 26}, {0, 0, 0}, {46, 46, 46}, {2, 2, 2}, {250, 250, 250}}}},
};

} // namespace

const VLDocumentListColors &VLDocumentListColors::forKind(const VLDocumentKind &kind)
{
    return VLKindTables::keptForKind<VLDocumentListColors>(kind);
}

VLDocumentListColors VLDocumentListColors::make(const VLDocumentKind &kind)
{
    // The empty case must be handled before first() is called, since an empty list has no first
    // element.
    const QList<ColorRow> rows = VLKindTables::rowsOfKind(kindRows, kind);
    if (rows.isEmpty())
        return {Qt::black, Qt::black, Qt::black, Qt::black, Qt::black};
    const ColorRow &row = rows.first();
    return {row.topLine.color(), row.bottomLine.color(), row.gradientStart.color(), row.gradientEnd.color(),
        row.background.color()};
}
