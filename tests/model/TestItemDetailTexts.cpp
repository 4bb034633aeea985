/*
 * Checks the rich texts an item builds for its languages and its lending by reducing each
 * QTextDocumentFragment to a plain list of runs that can be compared whole. runsOf lays the
 * fragment into a scratch document and walks its blocks, and styleOf turns each run's font and
 * colour into a Style by holding them against the default look. That look is shared, global state
 * and is read at comparison time, so a text only matches while the look it was built under is
 * still loaded. The fixture therefore reloads the bundled looks after each test.
 */
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLLook.h"
#include "model/VLItem.h"
#include "platform/VLBundle.h"

namespace {

// The enumerators index the name table in operator<<, so both must keep the same order and length.
enum class Style { ActiveLabel, PassiveLabel, Value, Separator };

// One run of a styled text: its characters, and the style its font and colour stand for.
struct StyledRun
{
    QString text;
    Style style;

    bool operator==(const StyledRun &other) const = default;
};

// GoogleTest prints a failed comparison through this operator, found because it shares the
// namespace of StyledRun; a run then reads as: value "English".
std::ostream &operator<<(std::ostream &out, const StyledRun &run)
{
    static const char *names[] = {"active label", "passive label", "value", "separator"};
    return out << names[int(run.style)] << " \"" << run.text.toStdString() << '"';
}

class DetailTexts : public ::testing::Test
{
protected:
    void TearDown() override { VLLook::loadLooks(VLBundle::propertyListForResource(QStringLiteral("looks"))); }

    // The runs of a text; a line break is a separator run of its own.
    std::vector<StyledRun> runsOf(const QTextDocumentFragment &fragment) const
    {
        QTextDocument document;
        // The fragment merges into the document's one empty block, so a text that opens with a
        // line break leaves that first block empty. "\nLanguage: English" becomes an empty block
        // and a second one, which gives a separator, a label and a value.
        QTextCursor(&document).insertFragment(fragment);
        std::vector<StyledRun> runs;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // Only blocks after the first have a break before them, so n blocks give n - 1
            // separators. The break's style is read from the block it opens.
            if (block != document.begin())
                runs.push_back({QStringLiteral("\n"), styleOf(block.charFormat())});
            for (auto it = block.begin(); !it.atEnd(); ++it)
                runs.push_back({it.fragment().text(), styleOf(it.fragment().charFormat())});
        }
        return runs;
    }

    Style styleOf(const QTextCharFormat &format) const
    {
        // The checks below use EXPECT and not ASSERT, because ASSERT returns without a value and
        // this function must return a Style. A bold run in an unknown colour thus comes back as
        // PassiveLabel, but the test has already failed.
        const std::shared_ptr<VLLook> look = VLLook::defaultLook();
        const QFont font = format.font();
        // A separator is known by having no foreground at all; it must then also be in the
        // system's general font at one point.
        if (!format.hasProperty(QTextFormat::ForegroundBrush)) {
            EXPECT_EQ(font.pointSizeF(), 1);
            EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
            return Style::Separator;
        }
        EXPECT_EQ(font.family(), QStringLiteral("Helvetica"));
        EXPECT_EQ(font.pointSizeF(), 10);
        const QColor colour = format.foreground().color();
        if (font.bold()) {
            // Tested before the passive colour: in a look where both label colours were equal,
            // each label would count as active.
            if (colour == look->labelActiveColor())
                return Style::ActiveLabel;
            EXPECT_EQ(colour, look->labelPassiveColor());
            return Style::PassiveLabel;
        }
        EXPECT_EQ(colour, look->textColor());
        return Style::Value;
    }

    static StyledRun separator() { return {QStringLiteral("\n"), Style::Separator}; }

    // Must stay above item, whose initialiser uses it; members are built in the order of their
    // declaration.
    LibraryFixture library;
    VLItem *item = library.insertItem();
};

TEST_F(DetailTexts, LanguagesWithoutValuesShowDimmedLabels)
{
    // Without a value the label stays but turns passive, and no value run follows. The two
    // separators in the middle are the end of the first line and one blank line.
    const std::vector<StyledRun> expected = {separator(), {"Language: ", Style::PassiveLabel}, separator(), separator(),
        {"Original Language: ", Style::PassiveLabel}};
    EXPECT_EQ(runsOf(item->languagesAttributedString()), expected);
}

TEST_F(DetailTexts, LanguagesWithValues)
{
    item->setValue(QStringLiteral("language"), QStringLiteral("English"));
    item->setValue(QStringLiteral("originalLanguage"), QStringLiteral("Russian"));
    const std::vector<StyledRun> expected = {separator(), {"Language: ", Style::ActiveLabel}, {"English", Style::Value},
        separator(), separator(), {"Original Language: ", Style::ActiveLabel}, {"Russian", Style::Value}};
    EXPECT_EQ(runsOf(item->languagesAttributedString()), expected);
    EXPECT_EQ(item->value(QStringLiteral("languagesAttributedString")).value<QTextDocumentFragment>().toPlainText(),
        QStringLiteral("\nLanguage: English\n\nOriginal Language: Russian"));
}

TEST_F(DetailTexts, AnEmptyLanguageIsAValue)
{
    // An empty QString that is not null counts as a value: the label turns active, yet no value
    // run appears, since an empty text leaves no fragment in the block.
    item->setValue(QStringLiteral("language"), QStringLiteral(""));
    const std::vector<StyledRun> expected = {separator(), {"Language: ", Style::ActiveLabel}, separator(), separator(),
        {"Original Language: ", Style::PassiveLabel}};
    EXPECT_EQ(runsOf(item->languagesAttributedString()), expected);
}

TEST_F(DetailTexts, LendingOfAnItemNotLent)
{
    const std::vector<StyledRun> expected = {separator(), {"Lent To Name: ", Style::PassiveLabel}, separator(),
        separator(), {"Lent To Email: ", Style::PassiveLabel}, separator(), separator(),
        {"Date Lent: ", Style::PassiveLabel}, separator(), separator(), {"Date Due: ", Style::PassiveLabel}};
    EXPECT_EQ(runsOf(item->lendingAttributedString()), expected);
}

TEST_F(DetailTexts, LendingWithoutAnEmailAddress)
{
    const QDateTime lent(QDate(2024, 3, 1), QTime(10, 0));
    const QDateTime due(QDate(2024, 4, 1), QTime(0, 0));
    item->setLentToName(QStringLiteral("Ann Lee"));
    item->setDateLent(lent);
    item->setDateDue(due);
    // The expected dates go through the standard formatter too, so the test does not depend on how
    // the user's locale writes a date.
    const VLDatePattern full = VLDateUtil::standardDateFormatter();
    const std::vector<StyledRun> expected = {separator(), {"Lent To Name: ", Style::ActiveLabel},
        {"Ann Lee", Style::Value}, separator(), separator(), {"Lent To Email: ", Style::PassiveLabel}, separator(),
        separator(), {"Date Lent: ", Style::ActiveLabel}, {full.stringFromDate(lent), Style::Value}, separator(),
        separator(), {"Date Due: ", Style::ActiveLabel}, {full.stringFromDate(due), Style::Value}};
    EXPECT_EQ(runsOf(item->lendingAttributedString()), expected);
}

TEST_F(DetailTexts, ANewLookGivesNewColoursToTheNextText)
{
    item->setValue(QStringLiteral("language"), QStringLiteral("English"));
    const QTextDocumentFragment before = item->languagesAttributedString();
    const QVariantMap red = {{QStringLiteral("labelActiveColor"), QStringLiteral("255:0:0:1")},
        {QStringLiteral("labelPassiveColor"), QStringLiteral("0:255:0:1")},
        {QStringLiteral("textColor"), QStringLiteral("0:0:255:1")}};
    // Both looks carry the same three colours, so the result does not depend on whether the light
    // or the dark one is the default.
    QVariantMap light = red;
    light.insert(QStringLiteral("key"), QStringLiteral("light"));
    QVariantMap dark = red;
    dark.insert(QStringLiteral("key"), QStringLiteral("dark"));
    VLLook::loadLooks(QVariantList {light, dark});

    const std::vector<StyledRun> expected = {separator(), {"Language: ", Style::ActiveLabel}, {"English", Style::Value},
        separator(), separator(), {"Original Language: ", Style::PassiveLabel}};
    EXPECT_EQ(runsOf(item->languagesAttributedString()), expected);

    QTextDocument document;
    QTextCursor(&document).insertFragment(before);
    // The text opens with a line break, so the first block is empty and the label stands in the
    // second.
    const QTextBlock label = document.begin().next();
    // The fragment built earlier keeps the colours it was made with; loading looks does not
    // recolour it.
    EXPECT_NE(label.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
}

} // namespace
