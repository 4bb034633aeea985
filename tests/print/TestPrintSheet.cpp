/*
 * Drives the print sheet of a library window by mouse clicks and pop-up choices, and follows a job
 * into a PDF file whose text and pixels are then read with the poppler tools. The PrintSheet
 * fixture registers the sheets in a registry shared by the whole process, opens a sample library
 * and sends its printer to a temporary folder. openSheet comes first in a test, because click and
 * choose act on the sheet it stores. TearDown closes a sheet still open and empties the registry
 * again, since another test expects printing to be off at its start.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include "Ink.h"
#include "WindowLibrary.h"
#include "app/VLMenuTag.h"
#include "foundation/VLDateUtil.h"
#include "model/VLManagedObjectContext.h"
#include "print/VLLabelPageView.h"
#include "print/VLLabelSingleView.h"
#include "print/VLLabelTemplate.h"
#include "print/VLPrintConfigurationController.h"
#include "print/VLPrintSheets.h"
#include "print/VLTickSlider.h"
#include "window/VLPrintView.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

namespace {

// This must match a name in the table of label templates to the letter: it is looked up both in
// the pop-up and in loadTable().
const QString letterThirtyName = QStringLiteral("Address 1 x 2-5/8 in, 30 per sheet");

// A sample library in its window, the printing wing registered as the program does it, printing
// into a PDF file without the print panel.
class PrintSheet : public ::testing::Test
{
protected:
    // The order matters: the sheets are registered before the window exists, and prepare() changes
    // the stored library before the window reads it. Without the print panel and with a file name
    // set, a click on Print writes the PDF with no further question.
    void SetUp() override
    {
        VLPrintSheets::registerSheets(VLSheetRegistry::shared());
        prepare();
        window = library.open();
        ASSERT_NE(window, nullptr);
        window->setShowsPrintPanel(false);
        window->printer().setOutputFormat(QPrinter::PdfFormat);
        window->printer().setOutputFileName(pdfPath());
    }
    // The sheet pointer is null when a test never opened the sheet. A visible one is cancelled
    // while the window it stands on is still alive, since the library is destroyed after this.
    void TearDown() override
    {
        if (sheet && sheet->window()->isVisible())
            sheet->cancel();
        unregisterPrinting();
    }
    // Removes the four names a test may have left registered: the sheet itself and the three print
    // views behind its choices.
    static void unregisterPrinting()
    {
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::printConfigurationControllerName);
        for (const QString &name : {VLSheetRegistry::singleItemPrintControllerName,
                 VLSheetRegistry::multipleItemPrintViewName, VLSheetRegistry::labelItemPrintViewName})
            VLSheetRegistry::shared().unregisterPrintView(name);
    }
    // What a test adds to the library before it opens.
    virtual void prepare() { }
    // Adds books to the library until it holds the count.
    void fillLibraryTo(int count)
    {
        library.package.change([count](VLManagedObjectContext &context) {
            for (VLStoredObject *object : context.fetch({VLList::entityName})) {
                auto *main = dynamic_cast<VLList *>(object);
                // The package holds other lists as well; new books go to the one that carries the
                // library flag.
                if (!main || !main->value(VLList::libraryFlagKey).toBool())
                    continue;
                QStringList oids = main->itemOids();
                // The number in a title is the count of books before it was added, so a library of
                // 12 books gets Volume 12 first. A library that already holds enough gains no
                // book.
                while (oids.size() < count) {
                    auto *item = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
                    item->setValue(QStringLiteral("title"), QStringLiteral("Volume %1").arg(oids.size()));
                    oids.append(item->oid());
                }
                // The ids were gathered in a local copy, so they have to be written back before
                // the list's data is updated.
                main->setItemOids(oids);
                main->updateListData();
            }
        });
    }
    QString pdfPath() const { return folder.filePath("labels.pdf"); }

    // Opens the sheet as the Print menu item does, for the selected rows.
    VLPrintConfigurationController *openSheet(const QList<int> &rows = {})
    {
        // An earlier selection would add to the count of items, so it is cleared first. Each row
        // is then added to the selection rather than replacing it.
        VLColoredRowTableView *table = window->itemsTableView();
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(
                table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The tag decides which items are printed. With 0 the sheet gets the items shown, all 60
        // in the library of 60 books; with the Print tag it gets the selected rows, and no books
        // when nothing is selected.
        window->printItems(rows.isEmpty() ? 0 : int(VLMenuTag::Print));
        sheet
            = window->sheets().sheet<VLPrintConfigurationController>(VLSheetRegistry::printConfigurationControllerName);
        // EXPECT_NE does not end the function, hence the test for null before the pointer is used.
        // Callers assert on the returned pointer when they cannot go on without it.
        EXPECT_NE(sheet, nullptr);
        if (sheet) {
            EXPECT_TRUE(sheet->window()->isVisible());
        }
        return sheet;
    }
    // A click on the choice's circle; a radio button takes clicks only on its circle and title.
    void click(int choice)
    {
        QAbstractButton *button = sheet->choiceButton(choice);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }
    void choose(QComboBox *popUp, const QString &title)
    {
        const int index = popUp->findText(title);
        // A failed assertion here leaves this helper but not the test that called it, which goes
        // on with the old choice.
        ASSERT_GE(index, 0) << title.toStdString();
        popUp->setCurrentIndex(index);
        // Qt sends activated when a user picks an entry, not when the index is set from code, so
        // the signal is sent by hand.
        Q_EMIT popUp->activated(index);
    }

    QTemporaryDir folder;
    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLPrintConfigurationController *sheet = nullptr;
};

} // namespace

// Stands outside the fixture because the fixture registers the printing sheets in its SetUp, while
// here Print must first be seen disabled. That works as long as the tests before this one left the
// registry without the sheet.
TEST(PrintCommand, PrintIsOffUntilThePrintingWingIsRegistered)
{
    WindowLibrary library;
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(*window->validateMenuItem(int(VLMenuTag::Print)));
    VLPrintSheets::registerSheets(VLSheetRegistry::shared());
    EXPECT_TRUE(*window->validateMenuItem(int(VLMenuTag::Print)));
    EXPECT_TRUE(VLSheetRegistry::shared().isPrintViewRegistered(VLSheetRegistry::labelItemPrintViewName));
    VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::printConfigurationControllerName);
    VLSheetRegistry::shared().unregisterPrintView(VLSheetRegistry::labelItemPrintViewName);
}

TEST_F(PrintSheet, TheSheetOpensOnItsFirstChoiceWithTheItemCount)
{
    ASSERT_TRUE(openSheet({1, 3, 4}));
    EXPECT_EQ(sheet->window()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->window()->parentWidget(), window);
    EXPECT_EQ(sheet->state(), VLPrintSheet::OneItemPerPage);
    // The choice to print is -1 until Print is pressed, although the sheet already shows its first
    // choice as checked.
    EXPECT_EQ(sheet->printChoice(), -1);
    EXPECT_TRUE(sheet->choiceButton(VLPrintSheet::OneItemPerPage)->isChecked());
    EXPECT_EQ(sheet->numberOfItemsTextField()->text(), "3 books");
    EXPECT_EQ(sheet->labelCount(), 3);
    EXPECT_FALSE(sheet->multipleView()->isVisible());
    EXPECT_FALSE(sheet->labelView()->isVisible());
    EXPECT_EQ(sheet->labelTypeArray(), VLLabelTemplate::sortedNames(VLLabelTemplate::loadTable()));
    EXPECT_EQ(sheet->labelTypePopUpButton()->count(), sheet->labelTypeArray().size());
    EXPECT_TRUE(sheet->labelAttributeArray().contains("Title"));
}

TEST_F(PrintSheet, AChoiceWithoutItsPrintViewStaysOff)
{
    // The view has to go before the sheet opens, so that it opens with the choice missing.
    VLSheetRegistry::shared().unregisterPrintView(VLSheetRegistry::singleItemPrintControllerName);
    ASSERT_TRUE(openSheet());
    EXPECT_FALSE(sheet->choiceButton(VLPrintSheet::OneItemPerPage)->isEnabled());
    EXPECT_TRUE(sheet->choiceButton(VLPrintSheet::Labels)->isEnabled());
    // Print depends on the current choice: it is off while the sheet stands on the choice without
    // a view, and on once Labels is chosen.
    EXPECT_FALSE(sheet->printButton()->isEnabled());
    click(VLPrintSheet::Labels);
    EXPECT_TRUE(sheet->printButton()->isEnabled());
}

// The dialog outlives a cancel and is used again by the next opening, so a size left over from one
// choice would show up later. The test therefore goes through each choice, repeats one, and opens
// the sheet twice.
TEST_F(PrintSheet, SwappingOptionsKeepsTheTopEdgeAndRestoresEachSize)
{
    ASSERT_TRUE(openSheet());
    QDialog *dialog = sheet->window();
    const QRect opening = dialog->geometry();
    click(VLPrintSheet::Labels);
    const QRect labels = dialog->geometry();
    EXPECT_TRUE(sheet->labelView()->isVisible());
    EXPECT_EQ(sheet->state(), VLPrintSheet::Labels);
    EXPECT_EQ(labels.top(), opening.top());
    EXPECT_GT(labels.height(), opening.height());
    // The sizes of the options are kept under the choice's number as text, here 2 for the labels.
    // The options add their height to the opening height, while the dialog's width becomes exactly
    // theirs.
    const QVariantMap labelSize = sheet->subviewDictionary().value("2").toMap();
    EXPECT_EQ(labels.height() - opening.height(), labelSize.value("height").toInt());
    EXPECT_EQ(labels.width(), labelSize.value("width").toInt());

    click(VLPrintSheet::ListWithColumns);
    EXPECT_TRUE(sheet->multipleView()->isVisible());
    EXPECT_FALSE(sheet->labelView()->isVisible());
    EXPECT_EQ(dialog->geometry().top(), opening.top());
    click(VLPrintSheet::Labels);
    EXPECT_EQ(dialog->geometry(), labels);
    // Choosing the current choice again must not add the options' height a second time.
    click(VLPrintSheet::Labels);
    EXPECT_EQ(dialog->geometry(), labels);
    EXPECT_EQ(sheet->state(), VLPrintSheet::Labels);
    click(VLPrintSheet::OneItemPerPage);
    EXPECT_EQ(dialog->size(), opening.size());

    // The next opening starts again without options.
    click(VLPrintSheet::Labels);
    sheet->cancel();
    openSheet();
    EXPECT_EQ(dialog->size(), opening.size());
    EXPECT_EQ(sheet->state(), VLPrintSheet::OneItemPerPage);
}

// A window manager reports the size a window was given some time later, or grants another: here
// it reports the opening size while the options are shown. Each choice still gives its own size,
// and the sheet opens again as wide as at first, each choice's title whole.
TEST_F(PrintSheet, SizesStayTheChoicesWhateverSizeTheWindowManagerReports)
{
    ASSERT_TRUE(openSheet());
    QDialog *dialog = sheet->window();
    const QSize opening = dialog->size();
    // A button narrower than its size hint cuts its title. The loop relies on the three choices
    // having consecutive numbers, from one item per page to labels.
    const auto titlesWhole = [this] {
        for (int tag = VLPrintSheet::OneItemPerPage; tag <= VLPrintSheet::Labels; ++tag) {
            const QAbstractButton *button = sheet->choiceButton(tag);
            if (button->width() < button->sizeHint().width())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(titlesWhole());
    for (const int shown : {VLPrintSheet::ListWithColumns, VLPrintSheet::Labels}) {
        SCOPED_TRACE(shown);
        click(shown);
        const QSize options = dialog->size();
        // Resizing the native window instead of the dialog imitates a report from outside. Qt
        // hands the new size to the dialog through an event, so events are processed before the
        // size is read.
        dialog->windowHandle()->resize(opening);
        QCoreApplication::processEvents();
        // Where the fixed size is kept, the false report never arrives and the rest would prove
        // nothing, so the test is skipped.
        if (dialog->size() != opening)
            GTEST_SKIP() << "the window system keeps the sheet's fixed size";
        // Leaves the options for the other ones and comes back. A sheet that remembered the
        // window's current size on leaving would return with the opening size instead of its own.
        const int other = shown == VLPrintSheet::Labels ? VLPrintSheet::ListWithColumns : VLPrintSheet::Labels;
        click(other);
        click(shown);
        EXPECT_EQ(dialog->size(), options);
        // The window is again at the opening size while the options are shown. Subtracting the
        // options' height from the current size would now make the sheet too small.
        dialog->windowHandle()->resize(opening);
        QCoreApplication::processEvents();
        click(VLPrintSheet::OneItemPerPage);
        EXPECT_EQ(dialog->size(), opening);
        click(shown);
        // Cancelling with options on view checks that the next opening starts from the first size
        // rather than from the last one shown.
        sheet->cancel();
        openSheet();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->size(), opening);
        EXPECT_TRUE(titlesWhole());
    }
}

TEST_F(PrintSheet, ThreeItemsGiveThreeTicksThatTheSliderStopsOn)
{
    ASSERT_TRUE(openSheet({0, 1, 2}));
    VLTickSlider *slider = sheet->labelSingleSlider();
    // The number of ticks is limited to a quarter of this width, 200 / 4 = 50, so the tick tests
    // depend on it.
    ASSERT_EQ(slider->maximumWidth(), 200);
    EXPECT_EQ(slider->numberOfTickMarks(), 3);
    EXPECT_TRUE(slider->allowsTickMarkValuesOnly());
    EXPECT_EQ(slider->minimum(), 0);
    // Positions count from 0, so three items give 0, 1 and 2, with a tick on each; stopping on
    // ticks loses no item.
    EXPECT_EQ(slider->maximum(), 2);
}

namespace {

// The sample library with books enough to outnumber a quarter of the slider's width.
class PrintSheetOfManyBooks : public PrintSheet
{
protected:
    // Sixty is more than the limit of 200 / 4 = 50 ticks.
    void prepare() override { fillLibraryTo(60); }
};

} // namespace

TEST_F(PrintSheetOfManyBooks, SixtyItemsGiveFiftyTicksAndAnyPosition)
{
    ASSERT_EQ(window->displayedOids().size(), 60);
    ASSERT_TRUE(openSheet());
    VLTickSlider *slider = sheet->labelSingleSlider();
    EXPECT_EQ(slider->numberOfTickMarks(), 50);
    // With 50 ticks for 60 positions, a slider that stopped on ticks could not reach all the
    // books, so free positions from 0 to 59 are allowed.
    EXPECT_FALSE(slider->allowsTickMarkValuesOnly());
    EXPECT_EQ(slider->maximum(), 59);
    EXPECT_EQ(sheet->numberOfItemsTextField()->text(), "60 books");
}

TEST_F(PrintSheet, TheSingleLabelShowsTheChosenAttributeOfTheItemAtTheSlider)
{
    ASSERT_TRUE(openSheet({1, 3}));
    click(VLPrintSheet::Labels);
    choose(sheet->labelAttributePopUpButton(), "Title");
    // The slider's value is an index into these ids, in the order in which they will be printed.
    const QStringList oids = window->printableOids();
    // Going to 1 and then back to 0 shows that the preview follows the slider in both directions.
    sheet->labelSingleSlider()->setValue(1);
    EXPECT_EQ(sheet->labelSingleView()->printString(), library.title(oids.at(1)));
    sheet->labelSingleSlider()->setValue(0);
    EXPECT_EQ(sheet->labelSingleView()->printString(), library.title(oids.at(0)));
}

TEST_F(PrintSheet, ChoosingATemplateAppliesItToTheCountsAndBothPreviews)
{
    ASSERT_TRUE(openSheet());
    click(VLPrintSheet::Labels);
    // Cells count from 0, so this click starts the labels at the fourth one. The labels must be on
    // view first, because the cells are worked out for the preview's present size.
    QTest::mouseClick(sheet->labelPageView(), Qt::LeftButton, Qt::NoModifier,
        sheet->labelPageView()->cellRects(sheet->labelPageView()->size()).at(3).center().toPoint());
    // A start other than 0 is needed here: it makes the later 0 a sign that the new template reset
    // it.
    ASSERT_EQ(sheet->startIndex(), 3);
    choose(sheet->labelTypePopUpButton(), letterThirtyName);
    EXPECT_EQ(sheet->labelRowCount(), 10);
    EXPECT_EQ(sheet->labelColCount(), 3);
    EXPECT_EQ(sheet->labelsPerPageCount(), 30);
    EXPECT_EQ(sheet->startIndex(), 0);
    const QVariantMap chosen = VLLabelTemplate::loadTable().value(letterThirtyName).toMap();
    EXPECT_EQ(sheet->labelPageView()->labelDictionary(), chosen);
    EXPECT_EQ(sheet->labelSingleView()->labelDictionary(), chosen);
    EXPECT_GT(sheet->labelSingleView()->maxCellWidthInInches(), 0.0);
    EXPECT_GT(sheet->labelSingleView()->maxCellHeightInInches(), 0.0);
}

// The settings are entered on the options of two choices and the sheet is then printed from the
// third. All of them must be stored, not just those of the choice on view.
TEST_F(PrintSheet, PrintStoresEverySettingWhateverTheChoice)
{
    ASSERT_TRUE(openSheet());
    click(VLPrintSheet::Labels);
    choose(sheet->labelTypePopUpButton(), letterThirtyName);
    choose(sheet->labelAttributePopUpButton(), "Title");
    click(VLPrintSheet::ListWithColumns);
    QTest::keyClicks(sheet->headerStringTextField(), "Shelf 4");
    sheet->shouldPrintDateButton()->setChecked(true);
    click(VLPrintSheet::OneItemPerPage);
    // The start value of -1 is neither of the dialog's results, 1 for printed and 0 for cancelled,
    // so it shows when the sheet did not finish at all.
    int result = -1;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(sheet->window(), &QDialog::finished, &scope, [&result](int code) { result = code; });
    QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_EQ(sheet->printChoice(), VLPrintSheet::OneItemPerPage);
    EXPECT_EQ(sheet->headerString(), "Shelf 4");
    EXPECT_TRUE(sheet->shouldPrintDate());
    EXPECT_EQ(sheet->labelName(), letterThirtyName);
    // The pop-up shows the attribute's title, while what is stored is its key.
    EXPECT_EQ(sheet->labelKey(), "title");

    // The next opening clears the texts but keeps the template chosen.
    openSheet();
    EXPECT_EQ(sheet->printChoice(), -1);
    EXPECT_TRUE(sheet->headerString().isEmpty());
    EXPECT_TRUE(sheet->headerStringTextField()->text().isEmpty());
    EXPECT_FALSE(sheet->shouldPrintDateButton()->isChecked());
    EXPECT_EQ(sheet->labelTypePopUpButton()->currentText(), letterThirtyName);
}

TEST_F(PrintSheet, CancelEndsWithZeroAndNothingChosen)
{
    ASSERT_TRUE(openSheet());
    click(VLPrintSheet::Labels);
    int result = -1;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(sheet->window(), &QDialog::finished, &scope, [&result](int code) { result = code; });
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sheet->printChoice(), -1);
    EXPECT_FALSE(sheet->window()->isVisible());
    // No file may appear, since the print job begins only after the sheet ends with a print
    // choice.
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

TEST_F(PrintSheet, TheListLayoutIsTheFirstSavedOneOrNone)
{
    VLLayout shelf;
    shelf.setName("Shelf");
    VLLayout wide;
    wide.setName("Wide");
    // Layouts are set while the sheet is closed, because an opening fills the pop-up anew. The
    // first of them becomes the current layout without a click.
    library.document->setLayouts({shelf, wide});
    ASSERT_TRUE(openSheet());
    EXPECT_EQ(sheet->layoutPopUpButton()->count(), 2);
    ASSERT_TRUE(sheet->layout());
    EXPECT_EQ(sheet->layout()->name(), "Shelf");
    click(VLPrintSheet::ListWithColumns);
    choose(sheet->layoutPopUpButton(), "Wide");
    EXPECT_EQ(sheet->layout()->name(), "Wide");
    sheet->cancel();

    library.document->setLayouts({});
    openSheet();
    EXPECT_EQ(sheet->layoutPopUpButton()->count(), 0);
    // With no layouts left, layout() yields nothing instead of keeping the one chosen in the
    // earlier opening.
    EXPECT_FALSE(sheet->layout());
}

TEST_F(PrintSheet, WithNoItemsTheCountReadsZeroAndTheLabelIsEmpty)
{
    window->itemsTableView()->clearSelection();
    // A list of no items shown: the sheet opened for a list without items.
    VLColoredRowTableView *table = window->itemsTableView();
    table->clearSelection();
    // Calls the window directly, because openSheet without rows passes 0 and would offer the items
    // shown. The Print tag with an empty selection gives a list of no items.
    window->printItems(int(VLMenuTag::Print));
    sheet = window->sheets().sheet<VLPrintConfigurationController>(VLSheetRegistry::printConfigurationControllerName);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->numberOfItemsTextField()->text(), "0 books");
    EXPECT_EQ(sheet->labelCount(), 0);
    EXPECT_EQ(sheet->labelSingleSlider()->numberOfTickMarks(), 0);
    click(VLPrintSheet::Labels);
    choose(sheet->labelAttributePopUpButton(), "Title");
    // Choosing an attribute with no item under the slider must give an empty label and not read
    // past the end of the list.
    EXPECT_TRUE(sheet->labelSingleView()->printString().isEmpty());
}

namespace {

// The output of a poppler tool, or nothing when it is missing or fails.
std::optional<QByteArray> runTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    // Waits at most a minute. A tool that could not start also ends here, and one still running is
    // killed when the process object is destroyed.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace

// Follows two unused cells from the click in the preview to the pixels of the printed page. The
// titles of the sample library fill the cells after them, and one cell beyond the last title must
// stay blank.
TEST_F(PrintSheet, LabelsFromTheThirdPositionPrintIntoTheirCellsOnLetterPaper)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdfinfo and pdftoppm are missing (Debian package poppler-utils)";
    ASSERT_TRUE(openSheet());
    const QStringList titles = library.shownTitles();
    click(VLPrintSheet::Labels);
    choose(sheet->labelTypePopUpButton(), letterThirtyName);
    choose(sheet->labelAttributePopUpButton(), "Title");
    VLLabelPageView *preview = sheet->labelPageView();
    // Index 2 is the third cell, so cells 0 and 1 stay free.
    QTest::mouseClick(
        preview, Qt::LeftButton, Qt::NoModifier, preview->cellRects(preview->size()).at(2).center().toPoint());
    ASSERT_EQ(sheet->startIndex(), 2);
    QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pdfPath()));

    const std::optional<QByteArray> info = runTool("pdfinfo", {pdfPath()});
    ASSERT_TRUE(info);
    const QString text = QString::fromUtf8(*info);
    // Letter paper is 8.5 by 11 inches, which at 72 points an inch is 612 by 792.
    EXPECT_TRUE(text.contains(QRegularExpression("Page size: +612 x 792 pts"))) << info->toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Pages: +1\n"))) << info->toStdString();
    // The library's printer keeps the label paper for its next print.
    EXPECT_EQ(window->printer().pageLayout().fullRectPoints(), QRect(0, 0, 612, 792));

    // At 72 dots an inch one pixel is one point, so the label measurements can be used as pixel
    // positions. The tool adds .png to the base name, and the single-file option keeps a page
    // number out of it.
    ASSERT_TRUE(runTool("pdftoppm", {"-r", "72", "-png", "-singlefile", pdfPath(), folder.filePath("page")}));
    const QImage page(folder.filePath("page.png"));
    ASSERT_EQ(page.size(), QSize(612, 792));
    // The folder of the PDF is temporary and removed with the fixture, so a copy of the page is
    // saved elsewhere for viewing.
    QDir().mkpath(QStringLiteral(VELLUMO_SCREENSHOTS_DIR));
    page.save(QDir(QStringLiteral(VELLUMO_SCREENSHOTS_DIR)).filePath("labels-page.png"));
    // Cells of 189 by 72 points from (13.5, 36), 198 points apart across; filled column by column.
    auto cell = [](int position) {
        // The division by 10 is done in whole numbers and gives the column; the remainder gives
        // the row. Position 12 is column 1, row 2: x = int(13.5 + 198) + 2 = 213 and y = 36 + 144
        // + 2 = 182. The 2 points taken off each side leave 185 by 68 of the cell.
        return QRect(int(13.5 + position / 10 * 198.0) + 2, 36 + position % 10 * 72 + 2, 185, 68);
    };
    const int filled = int(titles.size());
    // Keeps all labels on one page and makes sure that a cell is left after the last one for the
    // check that it is blank.
    ASSERT_LT(filled + 2, 30);
    EXPECT_FALSE(hasInk(page, cell(0)));
    EXPECT_FALSE(hasInk(page, cell(1)));
    for (int position = 2; position < filled + 2; ++position)
        EXPECT_TRUE(hasInk(page, cell(position))) << "position " << position;
    EXPECT_FALSE(hasInk(page, cell(filled + 2)));
    // The margins.
    EXPECT_FALSE(hasInk(page, QRect(0, 0, 612, 35)));
    // Ten rows of 72 from 36 end at 756, so the rest of the page is margin. Across, the third
    // column ends at 13.5 + 396 + 189 = 598.5, so the right margin is read from 599.
    EXPECT_FALSE(hasInk(page, QRect(0, 757, 612, 35)));
    EXPECT_FALSE(hasInk(page, QRect(0, 0, 13, 792)));
    EXPECT_FALSE(hasInk(page, QRect(599, 0, 13, 792)));
}

TEST_F(PrintSheet, LabelsCannotPrintWithoutATemplateOfRowsAndColumns)
{
    ASSERT_TRUE(openSheet());
    click(VLPrintSheet::Labels);
    ASSERT_TRUE(sheet->printButton()->isEnabled());
    // A name the table does not hold stands for a template that cannot be read.
    sheet->labelTypePopUpButton()->addItem("Unknown sheet");
    // An unknown name gives no rows and columns, so the preview has no cells and Print goes off.
    // The click below on the disabled button must leave the sheet open.
    choose(sheet->labelTypePopUpButton(), "Unknown sheet");
    EXPECT_FALSE(sheet->printButton()->isEnabled());
    EXPECT_EQ(sheet->labelsPerPageCount(), 0);
    EXPECT_TRUE(sheet->labelPageView()->cellRects(sheet->labelPageView()->size()).isEmpty());
    QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->window()->isVisible());
    // Choosing a real template turns Print on again, so the unknown one leaves no lasting state.
    choose(sheet->labelTypePopUpButton(), letterThirtyName);
    EXPECT_TRUE(sheet->printButton()->isEnabled());
}

namespace {

// Letter paper with a quarter-inch margin all round, so that the printable area is not the paper.
const QMarginsF quarterInch(18.0, 18.0, 18.0, 18.0);

// A library long enough for a list of three letter pages of single-line rows (72 to a page).
class PrintSheetOfThreePages : public PrintSheet
{
protected:
    // Enough rows to run over two pages but not over a third; the list test expects exactly three.
    void prepare() override { fillLibraryTo(180); }
    void SetUp() override
    {
        // The base SetUp comes first because it opens the window whose printer is given the paper
        // here.
        PrintSheet::SetUp();
        window->printer().setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, quarterInch, QPageLayout::Point));
    }
    bool hasPopplerTools() const
    {
        return !QStandardPaths::findExecutable("pdfinfo").isEmpty()
            && !QStandardPaths::findExecutable("pdftotext").isEmpty()
            && !QStandardPaths::findExecutable("pdftoppm").isEmpty();
    }
    // First and last page are the same number, which limits the output to that page, and the final
    // dash sends it to standard output. A failing tool gives an empty text, so a check for its
    // contents fails.
    QString pageText(int page)
    {
        const std::optional<QByteArray> text = runTool(
            "pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdfPath(), "-"});
        return text ? QString::fromUtf8(*text) : QString();
    }
    int pdfPages()
    {
        const std::optional<QByteArray> info = runTool("pdfinfo", {pdfPath()});
        const QRegularExpressionMatch match
            = QRegularExpression("Pages: +(\\d+)\n").match(info ? QString::fromUtf8(*info) : QString());
        // The -1 stands for a missing tool or unreadable output and can never match an expected
        // number of pages.
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    QImage pageImage(int page, const QString &name)
    {
        const QString base = folder.filePath(name);
        // On failure the image is null, which a caller notices by its size. The page is drawn at
        // one pixel a point.
        if (!runTool("pdftoppm",
                {"-r", "72", "-png", "-singlefile", "-f", QString::number(page), "-l", QString::number(page), pdfPath(),
                    base}))
            return {};
        const QImage image(base + QStringLiteral(".png"));
        QDir().mkpath(QStringLiteral(VELLUMO_SCREENSHOTS_DIR));
        image.save(QDir(QStringLiteral(VELLUMO_SCREENSHOTS_DIR)).filePath(name + QStringLiteral(".png")));
        return image;
    }
};

} // namespace

TEST_F(PrintSheetOfThreePages, AListPrintsThreePagesWithItsBarsBandsAndCounts)
{
    if (!hasPopplerTools())
        GTEST_SKIP() << "the poppler tools are missing (Debian package poppler-utils)";
    // The three widths add up to 430, while the list is 540 points wide on this paper: 612 less 36
    // of paper margin and 36 of the view's own. The columns are stretched by that ratio, the first
    // from 200 to about 251.
    VLLayout shelf("Shelf", 11.0, 14.0,
        {{QStringLiteral("title"), 200.0}, {QStringLiteral("authors"), 150.0},
            {QStringLiteral("datePublished"), 80.0}});
    library.document->setLayouts({shelf});
    ASSERT_TRUE(openSheet());
    click(VLPrintSheet::ListWithColumns);
    QTest::keyClicks(sheet->headerStringTextField(), "Shelf 4");
    sheet->shouldPrintDateButton()->setChecked(true);
    QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pdfPath()));
    EXPECT_EQ(pdfPages(), 3);

    // The middle page is read because the bars and bands must be repeated there, not just on the
    // first page.
    const QString second = pageText(2);
    EXPECT_TRUE(second.contains("Page 2 of 3")) << second.toStdString();
    EXPECT_TRUE(second.contains("Library")) << second.toStdString();
    EXPECT_TRUE(second.contains("Shelf 4")) << second.toStdString();
    EXPECT_TRUE(second.contains(VLDateUtil::standardDateFormatter().stringFromDate(QDateTime::currentDateTime())));
    EXPECT_TRUE(second.contains("Title")) << second.toStdString();
    EXPECT_TRUE(second.contains("Volume")) << second.toStdString();
    EXPECT_TRUE(pageText(3).contains("Page 3 of 3"));

    const QImage page = pageImage(2, QStringLiteral("list-page"));
    ASSERT_EQ(page.size(), QSize(612, 792));
    // The title bar lies under the header band, 18 points into the printable area, from 36 to 576
    // across; the footer band fills the last 36 points of the printable area.
    int barGrey = 0;
    // Reads one line of pixels 4 points below the bar's upper edge at 36. White titles and
    // dividers interrupt the dark grey, so more than half of the 532 pixels is enough.
    for (int x = 40; x < 572; ++x) {
        const QColor color = page.pixelColor(x, 40);
        barGrey += std::abs(color.red() - 51) <= 3 && std::abs(color.blue() - 51) <= 3 ? 1 : 0;
    }
    EXPECT_GT(barGrey, 532 / 2);
    // This point is in the header band, 6 points above the title bar, and shows that the bar does
    // not begin too high.
    EXPECT_EQ(page.pixelColor(300, 30), QColor(Qt::white));
    EXPECT_FALSE(hasInk(page, QRect(0, 0, 612, 17)));
    EXPECT_FALSE(hasInk(page, QRect(0, 0, 17, 792)));
    // The printable area ends at 792 - 18 = 774, so the footer runs from 738 to 774: the page
    // numbers in its upper 18 points and the statistics in its lower 18.
    EXPECT_TRUE(hasInk(page, QRect(36, 738, 540, 18)));
    EXPECT_TRUE(hasInk(page, QRect(36, 756, 540, 18)));
    EXPECT_FALSE(hasInk(page, QRect(0, 775, 612, 17)));
}

TEST_F(PrintSheet, SingleItemsPrintOnePageEachInTheirOrder)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "the poppler tools are missing (Debian package poppler-utils)";
    ASSERT_TRUE(openSheet({0, 2, 3}));
    // Read before printing, these ids give the expected order of the pages.
    const QStringList oids = window->printableOids();
    ASSERT_EQ(oids.size(), 3);
    click(VLPrintSheet::OneItemPerPage);
    QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pdfPath()));
    const std::optional<QByteArray> info = runTool("pdfinfo", {pdfPath()});
    ASSERT_TRUE(info);
    EXPECT_TRUE(QString::fromUtf8(*info).contains(QRegularExpression("Pages: +3\n"))) << info->toStdString();
    for (int page = 1; page <= 3; ++page) {
        const std::optional<QByteArray> text
            = runTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdfPath(), "-"});
        ASSERT_TRUE(text);
        // Pages count from 1 and ids from 0. Both texts have their white space collapsed, because
        // a long title may be broken over several lines on the page.
        const QString title = library.title(oids.at(page - 1));
        EXPECT_TRUE(QString::fromUtf8(*text).simplified().contains(title.simplified()))
            << "page " << page << ": " << text->toStdString();
    }
}

TEST(PrintSheetItems, TheSheetCountsAndShowsTheItemsItIsHandedWhateverWindowItStandsOn)
{
    WindowLibrary library;
    ASSERT_NE(library.open(), nullptr);
    // A plain window, not the library's: the sheet knows its items only from what it is handed.
    QWidget host;
    // Built directly, without a registry or a library window. The host is declared before the
    // sheet and so is destroyed after it.
    VLPrintConfigurationController sheet(*library.document, &host);
    // Takes the second and third items, so the count of 2 differs from the size of the whole list.
    const QStringList oids = library.document->mainList()->itemOids().mid(1, 2);
    ASSERT_EQ(oids.size(), 2);
    sheet.reset(oids);
    EXPECT_EQ(sheet.numberOfItemsTextField()->text(), "2 books");
    EXPECT_EQ(sheet.labelSingleSlider()->maximum(), 1);
    // A second reset replaces the items instead of adding to them: the sheet must go from two
    // books to none.
    sheet.reset({});
    EXPECT_EQ(sheet.numberOfItemsTextField()->text(), library.document->itemDescriptionStringForCount(0));
}
