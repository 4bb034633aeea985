/*
 * Tests the options of the HTML export kind: which columns are used, in what order and with which
 * link, and how pages and pictures are set up. Tests act on the widgets of a controller made for a
 * new library, then compare two results computed from them. The dictionary is what the document
 * keeps for next time, holding valid entries as typed; the template is what the page writer
 * receives, with fallbacks applied and text escaped. Columns move between a used list, shown in a
 * table, and an unused one, shown in a pop-up, and the two must stay in step.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "LibraryPackage.h"
#include "ScopedTranslation.h"
#include "export/VLExportToHTMLController.h"
#include "export/writers/VLHTMLPageWriter.h"
#include "foundation/StringCategory.h"
#include "widgets/VLInfoHeaderView.h"
#include "widgets/VLPrivateDrag.h"
#include "widgets/VLTableView.h"

using Writer = VLHTMLPageWriter;
using Column = VLExportToHTMLController::Column;

namespace {

// Reads the entries in displayed order, so that comparing them with the names of the unused
// columns also checks the sorting.
QStringList popUpItems(const QComboBox *popUp)
{
    QStringList items;
    for (int index = 0; index < popUp->count(); ++index)
        items.append(popUp->itemText(index));
    return items;
}

QStringList names(const QList<Column> &columns)
{
    QStringList shown;
    for (const Column &column : columns)
        shown.append(column.displayName);
    return shown;
}

// The HTML kind of a new book library, its view shown.
class HTMLExportOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(document);
        kind = std::make_unique<VLExportToHTMLController>(*document);
        // Shown so that the table has laid out its cells and can take the clicks and key presses
        // sent to it.
        kind->view()->show();
    }
    // The drag source is shared by the whole process and may point at this test's table, so it is
    // cleared before the controller and its table are destroyed.
    void TearDown() override { VLPrivateDrag::setSource(nullptr); }

    void add(const char *name)
    {
        QComboBox *popUp = kind->columnPopUpButton();
        const int index = popUp->findText(QString::fromLatin1(name));
        // A failed assertion leaves only this helper; the calling test carries on without the
        // column.
        ASSERT_GE(index, 0) << name;
        popUp->setCurrentIndex(index);
        QTest::mouseClick(kind->addColumnButton(), Qt::LeftButton);
    }
    void select(int row) { kind->columnTableView()->selectRow(row); }
    void clickLink(int row)
    {
        VLTableView *table = kind->columnTableView();
        // Column 1 holds the link mark. visualRect answers in the viewport's coordinates, so the
        // click has to go to the viewport and not to the table.
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Drags the row and drops it above the target row; answers whether the drop was taken.
    bool dragRow(int from, int to)
    {
        VLTableView *table = kind->columnTableView();
        // Both an empty optional and a null pointer mean that no drag was started, hence the
        // double check.
        const std::optional<QMimeData *> written = kind->writeRowsWithIndexes(table, {from});
        EXPECT_TRUE(written && *written);
        if (!written || !*written)
            return false;
        // Takes ownership of the drag data, so it is freed on each way out of the function.
        const std::unique_ptr<QMimeData> data(*written);
        // Without the table as the source, validateDrop takes the drag for a foreign one and
        // ignores it.
        VLPrivateDrag::setSource(table);
        int row = to;
        // Row and operation are passed by reference and validateDrop may change them. The
        // operation starts as On to show that it is turned into Above, and acceptDrop then gets
        // the adjusted values.
        VLTableDropOperation operation = VLTableDropOperation::On;
        if (kind->validateDrop(table, *data, row, operation) == Qt::IgnoreAction)
            return false;
        EXPECT_EQ(operation, VLTableDropOperation::Above);
        return kind->acceptDrop(table, *data, row, operation);
    }
    // Asks for a new template on each call, so it reflects the widgets as they are at that moment.
    QVariantList templateColumns() const { return kind->validTemplate().value(Writer::columnsKey).toList(); }

    LibraryPackage package;
    // The initialiser uses the package, which therefore has to be declared first; it is also
    // destroyed after the document.
    std::unique_ptr<VLDocument> document = package.open();
    std::unique_ptr<VLExportToHTMLController> kind;
};

} // namespace

TEST_F(HTMLExportOptions, AFreshLibraryOffersEveryColumnInOrderWithTheDefaults)
{
    // Derived from the document's own template entries, so a new column needs no change here.
    // Entries may share a display name; sorting first and then dropping repeats leaves one of
    // each.
    QStringList expected;
    for (const VLHTMLExportTemplate::Entry &entry : document->exportToHTMLTemplateDictionary())
        expected.append(entry.displayName);
    VLCategory::sortLocalizedCaseInsensitive(expected);
    expected.removeDuplicates();
    EXPECT_EQ(popUpItems(kind->columnPopUpButton()), expected);
    EXPECT_EQ(names(kind->columnsNotUsed()), expected);
    EXPECT_EQ(kind->columnTableView()->model()->rowCount(), 0);
    EXPECT_FALSE(kind->removeColumnButton()->isEnabled());
    EXPECT_TRUE(kind->alternateRowColorButton()->isChecked());
    EXPECT_EQ(kind->maxImageWidthField()->text(), "50");
    EXPECT_EQ(kind->maxImageHeightField()->text(), "50");
    EXPECT_EQ(kind->itemsPerPageField()->text(), "25");
    EXPECT_EQ(kind->multipleItemSeparatorField()->text(), ", ");
    EXPECT_EQ(kind->imageFormatPopUpButton()->currentText(), "PNG");
    // An untouched sheet already yields a full dictionary, with the ticked box as 1 and the number
    // fields as numbers, not text.
    EXPECT_EQ(kind->exportToHTMLDictionary(),
        (QVariantMap {{"columnsUsed", QVariantList()}, {"alternateRowColors", 1}, {"itemsPerPage", 25},
            {"multipleItemSeparator", ", "}, {"maxImageHeight", 50}, {"maxImageWidth", 50}, {"imageFormat", "PNG"}}));
}

TEST_F(HTMLExportOptions, ARemovedColumnGoesBackToItsPlaceAndComesBackWithoutItsLink)
{
    add("Title");
    add("Authors");
    add("Cover");
    EXPECT_EQ(names(kind->columnsUsed()), (QStringList {"Title", "Authors", "Cover"}));
    EXPECT_EQ(popUpItems(kind->columnPopUpButton()), names(kind->columnsNotUsed()));
    EXPECT_FALSE(popUpItems(kind->columnPopUpButton()).contains("Title"));

    clickLink(0);
    EXPECT_TRUE(kind->columnsUsed().at(0).link);
    select(0);
    EXPECT_TRUE(kind->removeColumnButton()->isEnabled());
    QTest::mouseClick(kind->removeColumnButton(), Qt::LeftButton);
    const QStringList offered = popUpItems(kind->columnPopUpButton());
    const qsizetype place = offered.indexOf("Title");
    // The comparisons below need a neighbour on either side. This rules out the first place, and
    // the next two lines then check that the column went back between its alphabetical neighbours,
    // not to the end.
    ASSERT_GT(place, 0);
    EXPECT_LT(VLCategory::localizedCaseInsensitiveCompare(offered.at(place - 1), "Title"), 0);
    EXPECT_GT(VLCategory::localizedCaseInsensitiveCompare(offered.at(place + 1), "Title"), 0);
    EXPECT_EQ(names(kind->columnsNotUsed()), offered);

    // Delete in the table removes the selected column too.
    select(1);
    kind->columnTableView()->setFocus();
    QTest::keyClick(kind->columnTableView(), Qt::Key_Delete);
    EXPECT_EQ(names(kind->columnsUsed()), QStringList {"Authors"});

    // Title had its link set when it was removed. Adding it again must start afresh and not bring
    // the old mark back.
    add("Title");
    EXPECT_FALSE(kind->columnsUsed().last().link);
}

TEST_F(HTMLExportOptions, TheAlphabeticallyLastColumnIsAppendedWhenRemoved)
{
    // The edge case of sorted insertion: no remaining name is greater, so there is no entry to
    // insert before.
    const QString last = names(kind->columnsNotUsed()).last();
    add(last.toLatin1().constData());
    select(0);
    kind->removeColumn();
    EXPECT_EQ(popUpItems(kind->columnPopUpButton()).last(), last);
}

TEST_F(HTMLExportOptions, DraggingReordersTheUsedColumns)
{
    const struct
    {
        const char *name;
        int from;
        // The target is a gap between rows, counted before the dragged row is taken out. With
        // three rows, 3 is the gap below the last, so moving row 0 there turns Title, Cover,
        // Authors into Cover, Authors, Title.
        int to;
        bool taken;
        QStringList order;
    } cases[] = {
        {"the first below the last", 0, 3, true, {"Cover", "Authors", "Title"}},
        {"the last above the first", 2, 0, true, {"Authors", "Title", "Cover"}},
        {"a row onto its own place", 1, 1, false, {"Title", "Cover", "Authors"}},
    };
    for (const auto &c : cases) {
        // Nothing is kept in the document, so a reset empties the used list and returns the names
        // to the pop-up, where add can find them for the next case.
        kind->reset();
        add("Title");
        add("Cover");
        add("Authors");
        EXPECT_EQ(dragRow(c.from, c.to), c.taken) << c.name;
        EXPECT_EQ(names(kind->columnsUsed()), c.order) << c.name;
        // The table's model is checked besides the list, since a move has to reach both.
        EXPECT_EQ(kind->columnTableView()->model()->index(0, 0).data().toString(), c.order.first()) << c.name;
    }
}

TEST_F(HTMLExportOptions, DropsOfAnotherShapeOrSourceAreRefused)
{
    add("Title");
    add("Cover");
    VLTableView *table = kind->columnTableView();
    int row = 0;
    VLTableDropOperation operation = VLTableDropOperation::On;
    const std::unique_ptr<QMimeData> own = VLPrivateDrag::mimeDataForTableRow(VLPrivateDrag::columnRowType, 1);
    // The data itself is well formed here; only the missing source makes it a drag from elsewhere.
    VLPrivateDrag::setSource(nullptr);
    EXPECT_EQ(kind->validateDrop(table, *own, row, operation), Qt::IgnoreAction) << "a drag from elsewhere";

    VLPrivateDrag::setSource(table);
    const VLPrivateDrag::RowDragType otherShape {"VL_DRAG_COLUMN_TYPE", "VL_ROOT_OTHER_KEY", "VL_DRAG_COLUMN_KEY"};
    // Now the source is right and the content is not: another root key, row 7 of a table with two
    // rows, and a row from a different list.
    const std::unique_ptr<QMimeData> forged[] = {
        VLPrivateDrag::mimeDataForTableRow(otherShape, 1),
        VLPrivateDrag::mimeDataForTableRow(VLPrivateDrag::columnRowType, 7),
        VLPrivateDrag::mimeDataForSiteListRow(1),
    };
    // acceptDrop is called without validateDrop before it, so it has to refuse bad data by its own
    // checks.
    for (const std::unique_ptr<QMimeData> &data : forged)
        EXPECT_FALSE(kind->acceptDrop(table, *data, 0, VLTableDropOperation::Above));
    EXPECT_EQ(names(kind->columnsUsed()), (QStringList {"Title", "Cover"}));
}

TEST_F(HTMLExportOptions, ItemsPerPageThatIsNoPositiveNumberGivesOnePerPageAndIsNotKept)
{
    for (const char *typed : {"0", "-3", "x", ""}) {
        kind->itemsPerPageField()->setText(QString::fromLatin1(typed));
        // Typing 0 or -3 gives a template with one item per page, while the dictionary leaves the
        // entry out, so the bad value does not come back next time.
        EXPECT_EQ(kind->validTemplate().value(Writer::numberPerPageKey), 1) << typed;
        EXPECT_FALSE(kind->exportToHTMLDictionary().contains("itemsPerPage")) << typed;
    }
    kind->itemsPerPageField()->setText("7");
    EXPECT_EQ(kind->validTemplate().value(Writer::numberPerPageKey), 7);
}

TEST_F(HTMLExportOptions, TheSeparatorIsEscapedInTheTemplateAndOnlyForMultiValuedColumns)
{
    add("Title");
    add("Keywords");
    kind->multipleItemSeparatorField()->setText(" & ");
    // The dictionary keeps the separator as typed, because it is put back into the field later.
    // Only the template is escaped; keeping the escaped form would escape it again at the next
    // export.
    EXPECT_EQ(kind->exportToHTMLDictionary().value("multipleItemSeparator"), " & ");
    const QVariantMap pageTemplate = kind->validTemplate();
    EXPECT_EQ(pageTemplate.value(Writer::multipleItemSeparatorKey), " &amp; ");
    const QVariantList columns = templateColumns();
    // Title has a single value and so nothing to separate; Keywords can have several and carries
    // the separator in its own column entry.
    EXPECT_FALSE(columns.at(0).toMap().contains(Writer::multipleItemSeparatorKey));
    EXPECT_EQ(columns.at(1).toMap().value(Writer::multipleItemSeparatorKey), " &amp; ");

    // Blanks alone are used for this export but not kept.
    kind->multipleItemSeparatorField()->setText("   ");
    EXPECT_FALSE(kind->exportToHTMLDictionary().contains("multipleItemSeparator"));
    EXPECT_EQ(templateColumns().at(1).toMap().value(Writer::multipleItemSeparatorKey), "   ");
    kind->multipleItemSeparatorField()->clear();
    // An empty field leaves the key out of the column altogether, unlike blanks, which are a
    // usable separator.
    EXPECT_FALSE(templateColumns().at(1).toMap().contains(Writer::multipleItemSeparatorKey));
}

TEST_F(HTMLExportOptions, PictureOptionsGoOnlyToPictureColumns)
{
    add("Cover");
    add("Title");
    kind->maxImageWidthField()->setText("120");
    // Zero is no usable limit, so the height is left out of the template while the width of 120
    // stays: each limit is judged on its own.
    kind->maxImageHeightField()->setText("0");
    const struct
    {
        int format;
        const char *written;
    } formats[] = {{0, "png"}, {1, "jpeg"}};
    for (const auto &f : formats) {
        kind->imageFormatPopUpButton()->setCurrentIndex(f.format);
        const QVariantMap cover = templateColumns().at(0).toMap();
        EXPECT_EQ(cover.value(Writer::imageFormatKey), f.written);
        EXPECT_EQ(cover.value(Writer::maxImageWidthKey), 120);
        EXPECT_FALSE(cover.contains(Writer::maxImageHeightKey));
        const QVariantMap title = templateColumns().at(1).toMap();
        // Compares the whole map, so a picture option or link that strayed into a text column
        // would fail the test.
        EXPECT_EQ(title, (QVariantMap {{Writer::headerKey, "Title"}, {Writer::columnKeyKey, "title"}}));
    }
}

TEST_F(HTMLExportOptions, KeptOptionsOfTheWrongShapeAreSkippedEntryByEntry)
{
    // Each entry is broken in its own way: text for a flag, a list or a negative number for a
    // size, a number for text. Only the 12 and JPEG are usable, and one bad entry must not cost
    // the good ones.
    document->setWindowDisplayValue(VLDocument::exportToHTMLDictionaryKey,
        QVariantMap {{"alternateRowColors", "yes please"}, {"itemsPerPage", 12}, {"maxImageHeight", QVariantList()},
            {"maxImageWidth", -4}, {"multipleItemSeparator", 5}, {"imageFormat", "JPEG"},
            {"columnsUsed",
                QVariantList {QVariantMap {{"key", "isbn"}, {"link", 1}}, "title", QVariantMap {{"key", 3}},
                    QVariantMap {{"key", "no-such-column"}}, QVariantMap {{"key", "title"}, {"link", "x"}}}}});
    // The options are read from the document again at a reset, which is how the values set above
    // reach the widgets.
    kind->reset();
    EXPECT_TRUE(kind->alternateRowColorButton()->isChecked());
    EXPECT_EQ(kind->itemsPerPageField()->text(), "12");
    EXPECT_EQ(kind->maxImageHeightField()->text(), "50");
    EXPECT_EQ(kind->maxImageWidthField()->text(), "50");
    EXPECT_EQ(kind->multipleItemSeparatorField()->text(), ", ");
    EXPECT_EQ(kind->imageFormatPopUpButton()->currentText(), "JPEG");
    // Of the five column entries two survive. A bare string, a numeric key and an unknown key are
    // dropped, while title keeps its place and loses only its unreadable link.
    EXPECT_EQ(kind->columnsUsed(), (QList<Column> {{"isbn", "ISBN", true}, {"title", "Title", false}}));
    EXPECT_EQ(popUpItems(kind->columnPopUpButton()), names(kind->columnsNotUsed()));
}

TEST(HTMLExportOptionsLayout, ALongTranslatedLabelKeepsTheBlockCentred)
{
    // Set up before the controller is built, so the labels get the long text from the start, and
    // kept until the test ends.
    const ScopedTranslation german(
        {{QStringLiteral("Multiple Items Separator"), QStringLiteral("Trennzeichen zwischen mehreren Eintr\u00e4gen")}},
        QByteArrayLiteral("ExportHTML"));
    LibraryPackage package;
    const std::unique_ptr<VLDocument> document = package.open();
    ASSERT_TRUE(document);
    VLExportToHTMLController kind(*document);
    const QList<QLabel *> labels = kind.optionLabels();
    ASSERT_EQ(labels.size(), 6);
    EXPECT_EQ(labels.at(2)->text(), QStringLiteral("Trennzeichen zwischen mehreren Eintr\u00e4gen"));
    // Labels are aligned on their right edges, so the first one gives the line that the others are
    // held to.
    const int right = labels.at(0)->geometry().right();
    int left = labels.at(0)->x();
    for (const QLabel *label : labels) {
        EXPECT_EQ(label->geometry().right(), right) << label->text().toStdString();
        // A label narrower than its size hint would cut off its text.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        left = std::min(left, label->x());
    }
    // The leftmost edge belongs to the translated label, which shows that the block has grown to
    // the left to make room for it.
    EXPECT_EQ(left, labels.at(2)->x());
    const QList<QWidget *> controls {kind.alternateRowColorButton(), kind.itemsPerPageField(),
        kind.multipleItemSeparatorField(), kind.maxImageHeightField(), kind.maxImageWidthField(),
        kind.imageFormatPopUpButton()};
    int blockRight = 0;
    for (const QWidget *control : controls) {
        // Controls begin beyond the labels' common right edge, so the long label does not run
        // under its field.
        EXPECT_GT(control->x(), right) << control->metaObject()->className();
        blockRight = std::max(blockRight, control->geometry().right());
    }
    const QRect header = kind.optionsHeaderView()->geometry();
    // The block's margins on either side under the header differ by no more than rounding.
    EXPECT_LE(std::abs((left - header.left()) - (header.right() - blockRight)), 10);
    // Needed besides the margin check: a block sticking out equally far on both sides would have
    // equal margins and pass that one.
    EXPECT_GE(left, header.left());
}
