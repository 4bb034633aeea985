/*
 * Checks how text is wrapped, measured and fitted to a rectangle for printing, and how a value
 * becomes label text. Expected heights are computed from the same print font the code under test
 * hands out, so the numbers hold whatever font the machine provides. The fitting tests cover a
 * text that fits at once, one that has to shrink, and one too long for its cell.
 */
#include <QFontMetricsF>
#include <QStringList>
#include <gtest/gtest.h>

#include "print/VLPrintText.h"

namespace {

double lineHeight(double size)
{
    return QFontMetricsF(VLPrintText::printFont(size)).lineSpacing();
}

} // namespace

TEST(PrintText, TextWrapsAtWordsAndItsHeightIsItsLinesStacked)
{
    const QFont font = VLPrintText::printFont(14.0);
    const QFontMetricsF metrics(font);
    const double wide = metrics.horizontalAdvance("Dune Messiah") + 10.0;
    EXPECT_EQ(VLPrintText::wrappedLines("Dune Messiah", font, wide), QStringList {"Dune Messiah"});
    // Two extra units keep rounding from breaking "Messiah" itself, while the full title is still
    // too wide, so the break falls at the blank.
    const QStringList narrow
        = VLPrintText::wrappedLines("Dune Messiah", font, metrics.horizontalAdvance("Messiah") + 2.0);
    ASSERT_EQ(narrow.size(), 2);
    EXPECT_EQ(narrow.at(1), "Messiah");
    EXPECT_DOUBLE_EQ(VLPrintText::heightForString("Dune Messiah", font, wide), lineHeight(14.0));
    EXPECT_DOUBLE_EQ(VLPrintText::heightForString("Dune\nMessiah", font, wide), 2 * lineHeight(14.0));
    EXPECT_EQ(VLPrintText::wrappedLines("Dune\nMessiah", font, wide), (QStringList {"Dune", "Messiah"}));
    EXPECT_DOUBLE_EQ(VLPrintText::heightForString(QString(), font, wide), 0.0);
}

TEST(PrintText, AShortWordFitsAtFifteenPointsCentredVertically)
{
    const QRectF cell(10.0, 20.0, 189.0, 72.0);
    const VLPrintText::Fitted fitted = VLPrintText::fitToRect("Dune", cell);
    EXPECT_EQ(fitted.font.pixelSize(), 15);
    EXPECT_EQ(fitted.lines, QStringList {"Dune"});
    const double height = VLPrintText::heightForString("Dune", VLPrintText::printFont(15.0), cell.width());
    EXPECT_DOUBLE_EQ(fitted.rect.height(), height);
    EXPECT_DOUBLE_EQ(fitted.rect.top() - cell.top(), (cell.height() - height) / 2.0);
    EXPECT_EQ(fitted.rect.left(), cell.left());
}

TEST(PrintText, AFittingTextTakesTheLargestSizeThatFits)
{
    const QString text = "The Left Hand of Darkness and Other Stories";
    // Tall enough for the text at 11 points but not at 12.
    const double width = 120.0;
    const double height = VLPrintText::heightForString(text, VLPrintText::printFont(11.0), width);
    // Guards the premise: if 12 points were no taller than 11, the larger size would fit too and
    // the expected 11 would be wrong.
    ASSERT_GT(VLPrintText::heightForString(text, VLPrintText::printFont(12.0), width), height);
    const VLPrintText::Fitted fitted = VLPrintText::fitToRect(text, QRectF(0.0, 0.0, width, height));
    EXPECT_EQ(fitted.font.pixelSize(), 11);
}

TEST(PrintText, ALongTextThatNeverFitsIsSetAtFivePointsFromTheTop)
{
    QStringList words;
    for (int i = 0; i < 200; ++i)
        words << "word";
    const QString text = words.join(' ');
    const QRectF cell(10.0, 20.0, 60.0, 12.0);
    const VLPrintText::Fitted fitted = VLPrintText::fitToRect(text, cell);
    EXPECT_EQ(fitted.font.pixelSize(), 5);
    EXPECT_GT(VLPrintText::heightForString(text, fitted.font, cell.width()), cell.height());
    // Text taller than its cell gets the whole cell instead of a centred rectangle, whose top
    // would lie above the cell.
    EXPECT_EQ(fitted.rect, cell);
}

TEST(PrintText, ALabelPrintsAValueTrimmedAndAListJoined)
{
    struct Case
    {
        QVariant value;
        QString text;
    };
    const Case cases[] = {
        {QString("  Dune \t\r\n"), "Dune"},
        {QStringList {"Ursula K. Le Guin", "Frank Herbert"}, "Ursula K. Le Guin, Frank Herbert"},
        {QVariantList {"Ann", 7}, "Ann, 7"},
        {412, "412"},
        {QString(), QString()},
        {QVariant(), QString()},
        {QString(" \t "), QString()},
    };
    for (const Case &row : cases)
        EXPECT_EQ(VLPrintText::labelText(row.value), row.text) << row.value.toString().toStdString();
}
