/*
 * Opens the import chooser over a library window and checks which sources it offers, which sheet a
 * choice opens and which command name it reports. The ImportChooser tests run once for each kind
 * in the list near the end, each with a window of its own. What a row can open depends on the
 * shared sheet registry, so tests that register or remove a sheet do it before the chooser is
 * made.
 */
#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "../window/FakeSheets.h"
#include "ImportWindow.h"
#include "import/VLImportConfigurationController.h"
#include "platform/VLLocalizedString.h"
#include "window/VLImportSheet.h"

namespace {

struct ChooserCase
{
    const VLDocumentKind *kind;
    // The rows in the order in which they must appear; the text file comes first because it is the
    // row chosen at the start.
    QStringList titles;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the type. Without
// it a failed case would be printed as raw bytes.
void PrintTo(const ChooserCase &chooserCase, std::ostream *stream)
{
    *stream << chooserCase.kind->itemType.toStdString();
}

class FakeSourceSheet : public FakeSheet<VLImportSheet>
{
public:
    using FakeSheet::FakeSheet;
    // Logged so that a test can check that the sheet is reset after it has been given its
    // document.
    void reset() override { log(QStringLiteral("reset")); }
};

class ImportChooser : public ::testing::TestWithParam<ChooserCase>
{
protected:
    // The parameter is already set when the fixture is constructed, so a member initialiser may
    // use it.
    ImportWindow shown {*GetParam().kind};

    // Goes through the window's import action, as a user would, and returns the sheet registered
    // under the chooser's name, or null if none is shown.
    QDialog *openChooser()
    {
        shown.importAction()->trigger();
        return shown.shownSheet(VLSheetRegistry::importConfigurationControllerName);
    }

    static QList<QRadioButton *> rows(QDialog *chooser) { return chooser->findChildren<QRadioButton *>(); }
    static void press(QDialog *chooser, const char *button)
    {
        QTest::mouseClick(chooser->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
};

const QString pd = QStringLiteral("Cataloguing program database (PD)");
const QString bk = QStringLiteral("Book catalogue file (BK)");
const QString lm = QStringLiteral("Library manager database (LM)");
const QString text = QStringLiteral("Text file");
const QString v1 = QStringLiteral("Vellumo v.1");

TEST_P(ImportChooser, ShowsOneRowPerSourceOfTheKindAndOnlyRowsWithASheetCanBeChosen)
{
    ASSERT_TRUE(shown.importAction()->isEnabled());
    QDialog *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isModal());
    const QList<QRadioButton *> radios = rows(chooser);
    QStringList titles;
    for (QRadioButton *row : radios)
        titles << row->text();
    EXPECT_EQ(titles, GetParam().titles);
    ASSERT_FALSE(radios.isEmpty());
    EXPECT_TRUE(radios.first()->isEnabled());
    EXPECT_TRUE(radios.first()->isChecked());
    // Every source of the kind has its sheet.
    for (qsizetype row = 1; row < radios.size(); ++row)
        EXPECT_TRUE(radios.at(row)->isEnabled()) << titles.at(row).toStdString();
    // The sheet is as tall as its rows: every row is inside it, none squeezed.
    for (QRadioButton *row : radios)
        EXPECT_GE(row->height(), row->sizeHint().height());
    EXPECT_GE(chooser->findChild<QPushButton *>("cancelButton")->width(), 90);
    EXPECT_GE(chooser->findChild<QPushButton *>("importButton")->width(), 90);
    EXPECT_EQ(chooser->findChild<QPushButton *>("importButton")->text(), VLLocalizedString("Select", "ConfigImport"));
    // Closes the modal sheet before the fixture destroys its window.
    press(chooser, "cancelButton");
}

TEST_P(ImportChooser, ARowComesOnOnceItsSourceSheetIsThere)
{
    // Takes the place of the sheet under this name, so it has to exist before the chooser opens.
    RegisteredFake<FakeSourceSheet> firstVersion(VLSheetRegistry::importV1ControllerName);
    QDialog *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    const QList<QRadioButton *> radios = rows(chooser);
    // Comics have just two sources, so row 1 is the last one that every kind has.
    ASSERT_GE(radios.size(), 2);
    ASSERT_TRUE(radios.at(1)->isEnabled());
    // Clicks 8 pixels from the left edge, on the button's mark; the middle of a wide row may lie
    // outside the area that reacts.
    QTest::mouseClick(radios.at(1), Qt::LeftButton, {}, QPoint(8, radios.at(1)->height() / 2));
    press(chooser, "importButton");
    ASSERT_NE(firstVersion.made, nullptr);
    EXPECT_TRUE(firstVersion.made->dialog()->isVisible());
    EXPECT_EQ(firstVersion.log, QStringList({"setVlDocument", "reset"}));
    // Ends the fake sheet while its registration still exists.
    firstVersion.made->finish(0);
}

TEST_P(ImportChooser, CancelOpensNothingAndSelectOnTheFirstRowOpensTheTextSheet)
{
    QDialog *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    press(chooser, "cancelButton");
    EXPECT_FALSE(chooser->isVisible());
    // A cancelled chooser must not open the source that was checked by default.
    EXPECT_EQ(shown.shownSheet(VLSheetRegistry::itemImportControllerName), nullptr);

    // The first sheet is closed by now, so the chooser is opened again and its pointer replaced.
    chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    press(chooser, "importButton");
    EXPECT_FALSE(chooser->isVisible());
    QDialog *textSheet = shown.shownSheet(VLSheetRegistry::itemImportControllerName);
    ASSERT_NE(textSheet, nullptr);
    textSheet->reject();
}

// The function at the end turns the kind into the test's suffix, which GoogleTest requires to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryKind, ImportChooser,
    ::testing::Values(ChooserCase {&VLDocumentKind::book(), {text, v1, pd, bk, lm}},
        ChooserCase {&VLDocumentKind::album(), {text, v1, pd, lm}},
        ChooserCase {&VLDocumentKind::movie(), {text, v1, pd, lm}}, ChooserCase {&VLDocumentKind::comic(), {text, v1}}),
    [](const ::testing::TestParamInfo<ChooserCase> &info) { return info.param.kind->itemType.toStdString(); });

TEST(ImportChooserChoice, NamesTheChosenSourcesCommandOnlyBetweenSelectAndTheNextReset)
{
    ImportWindow shown;
    // Leaves the LM row without a sheet to open, which the last step relies on.
    VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::importLMControllerName);
    VLImportConfigurationController chooser(*shown.library.document, shown.window);
    // -1 stands for no choice, although the first row is already the one that select() will take.
    EXPECT_EQ(chooser.choice(), -1);
    EXPECT_TRUE(chooser.selectorString().isEmpty());
    chooser.select();
    EXPECT_EQ(chooser.choice(), 0);
    EXPECT_EQ(chooser.selectorString(), "importItemsFromFile");
    chooser.reset();
    EXPECT_TRUE(chooser.selectorString().isEmpty());
    // A row the program cannot open is never chosen.
    chooser.rows().at(4)->setChecked(true);
    // setChecked works from code even on a row that a user could not click, so select() itself has
    // to turn the row down.
    chooser.select();
    EXPECT_EQ(chooser.choice(), -1);
}

} // namespace
