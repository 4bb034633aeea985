/*
 * Drives an import sheet through its buttons, with a subclass of the controller feeding it titles
 * from memory, and checks the bar, the dialog's result and the document. A press on import has the
 * controller read the records, land them in the main list and hand the landed items to makeLists.
 * The fixture fills the titles and then calls reset, which takes the count; a test that changes
 * the titles later must call it again.
 */
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ImportWindow.h"
#include "import/VLImportSourceController.h"
#include "model/VLAttributeKeys.h"
#include "widgets/VLInfoHeaderView.h"

namespace {

// A source of a few titles, or one that cannot be read; it remembers the bar's value at each
// landing and the lists it was asked to make.
class TitlesSource : public VLImportSourceController
{
public:
    TitlesSource(VLDocument &document, QWidget *parent)
        : VLImportSourceController(document, parent, QStringLiteral("VLImportTestController"), QStringLiteral("Titles"))
    {
        // Virtual calls reach the overrides below only once this body runs; the base constructor
        // could not use them. The titles are still empty here, so the first count is 0.
        reset();
    }

    QStringList titles;
    QString failure;
    QList<int> listsOf;

protected:
    qint64 countItems() override { return titles.size(); }
    // Fills the records even when a failure is set, so the failure test also shows that three
    // readable records do not land once a reason is given.
    Reading readRecords() override
    {
        Reading reading;
        reading.failure = failure;
        for (const QString &title : std::as_const(titles))
            reading.records.append({{{VLAttributeKey::title, title}}, {}});
        return reading;
    }
    // Adds one number per call, so {3} means a single call with three items.
    void makeLists(const QList<VLItem *> &items) override { listsOf << int(items.size()); }
};

class ImportSourceSheet : public ::testing::Test
{
protected:
    // Members are built in this order: the source needs the document and window of shown, the
    // sheet needs the source. Destruction runs in reverse, so the source goes before shown.
    ImportWindow shown;
    TitlesSource source {*shown.library.document, shown.window};
    QDialog *sheet = source.window();

    void SetUp() override
    {
        source.titles = {"Dune", "Emma", "Ulysses"};
        source.reset();
        sheet->open();
    }
    void press(const char *button) { sheet->findChild<QPushButton *>(button)->click(); }
    QProgressBar *bar() const { return sheet->findChild<QProgressBar *>("progressIndicator"); }
};

TEST_F(ImportSourceSheet, ShowsTheSourceItsCountAndAnEmptyBar)
{
    EXPECT_EQ(sheet->findChild<VLInfoHeaderView *>("headerView")->title(), "Import From: Titles");
    EXPECT_EQ(
        sheet->findChild<QLabel *>("itemCountField")->text(), shown.library.document->itemDescriptionStringForCount(3));
    EXPECT_EQ(bar()->value(), 0);
    // The maximum is 1 before an import and the item count after it; a range of 0 to 0 would make
    // QProgressBar show a busy indicator.
    EXPECT_EQ(bar()->maximum(), 1);
    EXPECT_EQ(source.itemCount(), 3);
    EXPECT_EQ(source.itemIndex(), 0);
    for (const char *button : {"cancelButton", "importButton"})
        EXPECT_GE(sheet->findChild<QPushButton *>(button)->width(), 90) << button;
}

TEST_F(ImportSourceSheet, ImportLandsEveryRecordThenMakesTheListsAndEndsWithOne)
{
    QSignalSpy finished(sheet, &QDialog::finished);
    const qsizetype before = shown.library.document->mainList()->itemOids().size();
    press("importButton");
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_EQ(source.itemIndex(), 3);
    EXPECT_EQ(bar()->value(), 3);
    EXPECT_EQ(bar()->maximum(), 3);
    EXPECT_EQ(source.listsOf, QList<int>({3}));
    const QStringList oids = shown.library.document->mainList()->itemOids();
    ASSERT_EQ(oids.size(), before + 3);
    // The last record read stands first in the main list, ahead of the items already there.
    EXPECT_EQ(shown.library.title(oids.first()), "Ulysses");
    EXPECT_TRUE(shown.library.document->isDocumentEdited());

    // Opened again, it counts its source anew.
    source.titles = {"Beloved"};
    source.reset();
    EXPECT_EQ(source.itemCount(), 1);
    EXPECT_EQ(source.itemIndex(), 0);
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(ImportSourceSheet, ASourceThatCannotBeReadIsReportedOverTheOpenSheetAndNothingChanges)
{
    source.failure = QStringLiteral("the store is locked by its program");
    const QStringList oids = shown.library.document->mainList()->itemOids();
    QSignalSpy finished(sheet, &QDialog::finished);
    press("importButton");
    QMessageBox *alert = ImportWindow::alertOver(sheet);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText(), source.failure);
    EXPECT_TRUE(alert->isModal());
    alert->close();
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(shown.library.document->mainList()->itemOids(), oids);
    EXPECT_FALSE(shown.library.document->isDocumentEdited());
    EXPECT_TRUE(source.listsOf.isEmpty());

    press("cancelButton");
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
}

} // namespace
