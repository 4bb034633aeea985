/*
 * Checks that a font name and a size become a QFont measured in pixels, with the weight taken from
 * the name. The results are judged by the font Qt really resolves, so tests that need a certain
 * family are skipped where it is not installed. The system font is the application's own font at
 * the size asked for, and its test replaces that shared font and later restores it.
 */
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "InstalledFont.h"
#include "foundation/VLFont.h"

namespace {

// The family a font resolved to, without the foundry that tells apart two installed copies.
QString resolvedFamily(const QFont &font)
{
    // Qt may add the foundry in brackets: "DejaVu Sans [PfEd]" becomes "DejaVu Sans", and a name
    // without brackets stays whole.
    return QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0);
}

TEST(Font, NamesBecomeAFamilyAndAWeightSizedInPixels)
{
    // "Helvetica" is drawn with its metric twin from the URW fonts.
    VL_SKIP_WITHOUT_FONT("Nimbus Sans", "fonts-urw-base35");
    struct Case
    {
        QString name;
        qreal size;
        QString resolvedFamily;
        bool bold;
        int pixelSize;
    };
    const QString nimbus = QStringLiteral("Nimbus Sans");
    // Half sizes go to the even neighbour: 10.5 becomes 10 and 13.5 becomes 14. Size 0 is raised
    // to 1, because QFont accepts no pixel size below that.
    const Case cases[] = {
        {QStringLiteral("Helvetica"), 11, nimbus, false, 11},
        {QStringLiteral("Helvetica-Bold"), 12, nimbus, true, 12},
        {QStringLiteral("Helvetica"), 10.5, nimbus, false, 10},
        {QStringLiteral("Helvetica-Bold"), 13.5, nimbus, true, 14},
        {QStringLiteral("Helvetica"), 0, nimbus, false, 1},
    };
    for (const Case &c : cases) {
        const std::string label = c.name.toStdString() + " " + std::to_string(c.size);
        const QFont font = VLFont::fontWithName(c.name, c.size);
        const QFontInfo info(font);
        EXPECT_EQ(resolvedFamily(font).toStdString(), c.resolvedFamily.toStdString()) << label;
        EXPECT_EQ(info.bold(), c.bold) << label;
        EXPECT_EQ(font.pixelSize(), c.pixelSize) << label;
        // The line above reads the size requested; this one reads the size of the font that was
        // found.
        EXPECT_EQ(info.pixelSize(), c.pixelSize) << label;
    }
}

TEST(Font, AnInstalledFamilyKeepsItsNameSizedInPixels)
{
    VL_SKIP_WITHOUT_FONT("DejaVu Sans", "fonts-dejavu-core");
    const QFont font = VLFont::fontWithName(QStringLiteral("DejaVu Sans"), 9);
    const QFontInfo info(font);
    EXPECT_EQ(resolvedFamily(font).toStdString(), "DejaVu Sans");
    EXPECT_FALSE(info.bold());
    EXPECT_EQ(font.pixelSize(), 9);
    EXPECT_EQ(info.pixelSize(), 9);
}

TEST(Font, APointIsAPixelUnlikeQtPoints)
{
    QFont qtPoints(QStringLiteral("Helvetica"));
    qtPoints.setPointSizeF(12);
    const QFont ours = VLFont::fontWithName(QStringLiteral("Helvetica"), 12);
    EXPECT_EQ(QFontInfo(ours).pixelSize(), 12);
    // Qt scales points by the screen's resolution, so at 96 dots per inch 12 points are 16 pixels.
    // The check needs a screen above 72 dots per inch, where the two would be equal.
    EXPECT_GT(QFontInfo(qtPoints).pixelSize(), 12);
    EXPECT_LT(QFontMetrics(ours).height(), QFontMetrics(qtPoints).height());
}

TEST(Font, SystemFontIsTheApplicationFontAtTheSize)
{
    VL_SKIP_WITHOUT_FONT("DejaVu Sans", "fonts-dejavu-core");
    // The application font is shared by the whole test program. The checks before the restore are
    // EXPECTs, which carry on after a failure, so the restore is still reached.
    const QFont saved = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));

    const QFont font = VLFont::systemFontOfSize(13);
    EXPECT_EQ(resolvedFamily(font).toStdString(), "DejaVu Sans");
    EXPECT_EQ(font.pixelSize(), 13);

    QApplication::setFont(saved);
}

} // namespace
