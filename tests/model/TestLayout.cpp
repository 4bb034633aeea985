/*
 * Checks how VLLayout takes in a name, sizes and columns, writes them to a dictionary and reads
 * them back. Sizes are treated differently by each way in: the initialiser raises small ones to
 * one point, the two size setters keep them, and reading a dictionary raises small ones but swaps
 * unusable ones for defaults. Stored layouts also go through a binary property list, as they would
 * in a file. Identity is tested apart from content, since layouts with equal values still count as
 * different ones.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "model/VLLayout.h"
#include "platform/VLPropertyList.h"

namespace {

// Builds one entry in the shape columns() returns, so that expectations compare as whole maps. The
// width goes in as given, with no minimum applied.
QVariantMap column(const QString &identifier, double width)
{
    return {{QStringLiteral("identifier"), identifier}, {QStringLiteral("width"), width}};
}

TEST(Layout, NewLayoutDictionary)
{
    // Whole maps are compared, so an extra key from dictionary() fails the test just as a missing
    // one does.
    const QVariantMap expected {{QStringLiteral("name"), QStringLiteral("")},
        {QStringLiteral("fontSize"), VLLayout::smallSystemFontSize}, {QStringLiteral("rowHeight"), 62.0},
        {QStringLiteral("columns"), QVariantList()}};
    EXPECT_EQ(VLLayout().dictionary(), expected);
    // Qt treats a null and an empty string as equal, so the comparison above cannot tell them
    // apart.
    EXPECT_FALSE(VLLayout().name().isNull());
}

TEST(Layout, InitialisersRaiseSizesToOnePoint)
{
    // Three pairs give two columns: the one without an identifier is dropped, and the width 0.25
    // becomes 1.
    const VLLayout layout(QStringLiteral("Compact"), 0.5, -3,
        {{QStringLiteral("title"), 250.0}, {QString(), 40.0}, {QStringLiteral("rating"), 0.25}});
    EXPECT_EQ(layout.name(), QStringLiteral("Compact"));
    EXPECT_EQ(layout.fontSize(), 1.0);
    EXPECT_EQ(layout.rowHeight(), 1.0);
    EXPECT_EQ(layout.columns(),
        QVariantList({column(QStringLiteral("title"), 250.0), column(QStringLiteral("rating"), 1.0)}));
    EXPECT_EQ(VLLayout(QString(), 12, 20, {}).name(), QStringLiteral(""));

    // The setters keep what they are given.
    VLLayout edited;
    edited.setFontSize(0.5);
    edited.setRowHeight(0.0);
    // Unlike the size setters, this one applies the minimum: 0.5 becomes 1.
    edited.handleTableColumns({{QStringLiteral("author"), 0.5}});
    EXPECT_EQ(edited.fontSize(), 0.5);
    EXPECT_EQ(edited.rowHeight(), 0.0);
    EXPECT_EQ(edited.columns(), QVariantList({column(QStringLiteral("author"), 1.0)}));
    // Ready-made entries are stored untouched, so here 0.5 gets through to the dictionary.
    edited.setColumns({column(QStringLiteral("author"), 0.5)});
    EXPECT_EQ(
        edited.dictionary().value(QStringLiteral("columns")), QVariantList({column(QStringLiteral("author"), 0.5)}));
}

TEST(Layout, DictionariesRoundTripThroughTheLayoutsFile)
{
    VLLayout layout(QStringLiteral("Wide"), 13, 80, {{QStringLiteral("title"), 300.0}});
    // The narrow column has to go in through setColumns, because the initialiser would raise 0.5
    // to 1 and nothing below one point would reach the file.
    layout.setColumns(layout.columns() + QVariantList({column(QStringLiteral("genre"), 0.5)}));
    const QVariantList stored {layout.dictionary(), VLLayout().dictionary()};

    const QByteArray file = VLPropertyList::toData(stored, VLPropertyList::Format::Binary);
    ASSERT_FALSE(file.isEmpty());
    const QList<VLLayout> read = VLLayout::layoutsFromArray(VLPropertyList::fromData(file).toList());
    // Stops the test here when an entry is lost, since at() below must not index past the end.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(0).name(), QStringLiteral("Wide"));
    EXPECT_EQ(read.at(0).fontSize(), 13.0);
    EXPECT_EQ(read.at(0).rowHeight(), 80.0);
    // A width below one point inside "columns" is kept as stored.
    EXPECT_EQ(read.at(0).columns(), layout.columns());
    EXPECT_EQ(read.at(0).dictionary(), layout.dictionary());
    EXPECT_EQ(read.at(1).dictionary(), VLLayout().dictionary());
}

TEST(Layout, IncompleteDictionaries)
{
    struct Case
    {
        QVariantMap dictionary;
        QString name;
        double fontSize;
        double rowHeight;
        QVariantList columns;
    };
    // A missing or small size gives 1, so 0.2 becomes 1, while NaN, either infinity or a size that
    // is too large gives the default: 1000.5 is refused as a font size and 1000 is kept. The text
    // "12.5" is read as a number. A "columns" value that is no array gives no columns, but the
    // elements of a real array are kept whatever they are.
    const Case cases[] = {
        {{}, QStringLiteral(""), 1.0, 1.0, {}},
        {{{"fontSize", 0.2}, {"rowHeight", 30}}, QStringLiteral(""), 1.0, 30.0, {}},
        {{{"name", "Mine"}, {"fontSize", "12.5"}, {"columns", "not an array"}}, QStringLiteral("Mine"), 12.5, 1.0, {}},
        {{{"columns", QVariantList {QStringLiteral("odd")}}}, QStringLiteral(""), 1.0, 1.0, {QStringLiteral("odd")}},
        // Sizes no row can be laid out with give the defaults; the largest usable size is kept.
        {{{"fontSize", std::nan("")}, {"rowHeight", std::numeric_limits<double>::infinity()}}, QStringLiteral(""),
            VLLayout::smallSystemFontSize, VLLayout::defaultRowHeight, {}},
        {{{"fontSize", 1000.5}, {"rowHeight", 1e9}}, QStringLiteral(""), VLLayout::smallSystemFontSize,
            VLLayout::defaultRowHeight, {}},
        {{{"fontSize", 1000.0}, {"rowHeight", -std::numeric_limits<double>::infinity()}}, QStringLiteral(""), 1000.0,
            VLLayout::defaultRowHeight, {}},
    };
    for (const Case &test : cases) {
        const VLLayout layout(test.dictionary);
        EXPECT_EQ(layout.name(), test.name);
        EXPECT_EQ(layout.fontSize(), test.fontSize);
        EXPECT_EQ(layout.rowHeight(), test.rowHeight);
        EXPECT_EQ(layout.columns(), test.columns);
    }
}

TEST(Layout, CopiesShareTheIdentityOfTheLayoutTheyCopy)
{
    const VLLayout first(QStringLiteral("Same"), 12, 20, {});
    const VLLayout second(QStringLiteral("Same"), 12, 20, {});
    VLLayout copy = first;
    // Changing the copy does not part it from the layout it came from, whereas "second" has the
    // same values and is still another layout.
    copy.setFontSize(30);
    EXPECT_TRUE(copy.isSameLayout(first));
    EXPECT_FALSE(second.isSameLayout(first));
    // Identity is not carried by the dictionary: reading the same one twice gives two separate
    // layouts.
    const QList<VLLayout> read = VLLayout::layoutsFromArray({first.dictionary(), first.dictionary()});
    ASSERT_EQ(read.size(), 2);
    EXPECT_FALSE(read.at(0).isSameLayout(read.at(1)));
}

TEST(Layout, LayoutsFromArray)
{
    EXPECT_TRUE(VLLayout::layoutsFromArray({}).isEmpty());
    EXPECT_TRUE(VLLayout::layoutsFromArray(QVariant().toList()).isEmpty());
    // An element that is no dictionary is skipped, but an empty dictionary still makes a layout,
    // so three elements give two.
    const QList<VLLayout> layouts
        = VLLayout::layoutsFromArray({QVariantMap {{"name", "A"}}, QStringLiteral("no layout"), QVariantMap {}});
    ASSERT_EQ(layouts.size(), 2);
    EXPECT_EQ(layouts.at(0).name(), QStringLiteral("A"));
}

} // namespace
