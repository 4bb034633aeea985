/*
 * Writes drag payloads through VLPrivateDrag, checks the MIME type and the property list they
 * carry, and feeds hand-built payloads back to the readers to see what they refuse. For browser
 * values, site rows, editor table rows, and items with lists, a round-trip test is paired with a
 * refusal test. A payload helper builds the expected map, and the refusal tests mostly change one
 * thing in it, so that a failure points at a single rule. xml() turns the map into bytes, which go
 * into a QMimeData under the type the reader looks for. The last test covers the drag source,
 * which is held outside any object the test owns.
 */
#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/VLPropertyList.h"
#include "widgets/VLPrivateDrag.h"

namespace {

// The value sits in an inner map under RootArray, next to a key that names the kind of drag. Both
// parameters are QVariant rather than int and QString so that the refusal cases can pass a wrong
// type, such as the text "1" for the row.
QVariantMap browserPayload(const QVariant &row, const QVariant &title)
{
    return {{QStringLiteral("RootArray"), QVariantMap {{QStringLiteral("row"), row}, {QStringLiteral("title"), title}}},
        {QStringLiteral("DRAG_CONTENTS_KEY"), QStringLiteral("DRAG_BROWSER_TYPE")}};
}

// The refusal cases need the text form, since they cut it short at a byte count.
QByteArray xml(const QVariant &value)
{
    return VLPropertyList::toData(value, VLPropertyList::Format::Xml);
}

TEST(PrivateDrag, BrowserValueReadsBackWhatItWrote)
{
    const VLPrivateDrag::BrowserValue value {3, QStringLiteral("Genre : Fantasy")};
    const std::unique_ptr<QMimeData> data = VLPrivateDrag::mimeDataForBrowserValue(value);
    EXPECT_EQ(data->formats(), QStringList {QStringLiteral("application/x-vellumo-pbtype")});
    // The bytes are parsed before the comparison, so the test fixes the keys, values and types but
    // not the order or layout in which they were written.
    EXPECT_EQ(VLPropertyList::fromData(data->data(VLPrivateDrag::pbType)).toMap(),
        browserPayload(qlonglong(3), QStringLiteral("Genre : Fantasy")));
    EXPECT_EQ(VLPrivateDrag::browserValue(*data), value);
}

TEST(PrivateDrag, BrowserValueRefusesAnyOtherShape)
{
    // Complete apart from the one added key: the reader has to match the whole set of keys, not
    // merely find the ones it needs.
    QVariantMap extraKey = browserPayload(qlonglong(1), QStringLiteral("Genre : Fantasy"));
    extraKey.insert(QStringLiteral("more"), true);
    QVariantMap otherContents = browserPayload(qlonglong(1), QStringLiteral("Genre : Fantasy"));
    otherContents.insert(QStringLiteral("DRAG_CONTENTS_KEY"), QStringLiteral("DRAG_TABLE_TYPE"));
    QVariantMap rootArray = browserPayload(qlonglong(1), QStringLiteral("Genre : Fantasy"));
    // The same two values as a plain list. Without the names row and title the reader must not
    // fall back on their positions.
    rootArray.insert(QStringLiteral("RootArray"), QVariantList {qlonglong(1), QStringLiteral("Genre : Fantasy")});
    QVariantMap rootExtra = browserPayload(qlonglong(1), QStringLiteral("x"));
    // value() and toMap() hand back copies, so the inner map is taken out, changed and inserted
    // again. Changing the copy alone would leave rootExtra valid and the case would fail.
    QVariantMap root = rootExtra.value(QStringLiteral("RootArray")).toMap();
    root.insert(QStringLiteral("oid"), qlonglong(7));
    rootExtra.insert(QStringLiteral("RootArray"), root);

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The row must be a whole number of zero or more stored as an integer, and the title must be
    // text: neither the text "1" nor the real 1.5 is converted. The cut-short case keeps 120
    // bytes, which end before the document is complete, so it tests a parse that fails midway.
    const Case cases[] = {
        {"empty", {}},
        {"not a property list", "Genre : Fantasy"},
        {"cut short", xml(browserPayload(qlonglong(1), QStringLiteral("Genre"))).left(120)},
        {"an array", xml(QVariantList {QStringLiteral("Genre")})},
        {"row as text", xml(browserPayload(QStringLiteral("1"), QStringLiteral("Genre : Fantasy")))},
        {"row as real", xml(browserPayload(1.5, QStringLiteral("Genre : Fantasy")))},
        {"negative row", xml(browserPayload(qlonglong(-1), QStringLiteral("Genre : Fantasy")))},
        {"title as number", xml(browserPayload(qlonglong(1), qlonglong(2)))},
        {"title missing",
            xml(QVariantMap {{QStringLiteral("RootArray"), QVariantMap {{QStringLiteral("row"), qlonglong(1)}}},
                {QStringLiteral("DRAG_CONTENTS_KEY"), QStringLiteral("DRAG_BROWSER_TYPE")}})},
        {"another drag's contents", xml(otherContents)},
        {"an array under RootArray", xml(rootArray)},
        {"a further key", xml(extraKey)},
        {"a further key in the value", xml(rootExtra)},
    };
    // EXPECT lets the loop run on after a failure, and the streamed name tells which case it was.
    for (const Case &c : cases) {
        QMimeData data;
        // The bytes go under the type the reader asks for, so a refusal comes from the payload and
        // not from a missing format.
        data.setData(VLPrivateDrag::pbType, c.bytes);
        EXPECT_FALSE(VLPrivateDrag::browserValue(data)) << c.name;
    }

    // The reverse of the table: a payload that would be accepted, refused because of the type it
    // is stored under.
    QMimeData otherType;
    otherType.setData(QStringLiteral("text/plain"), xml(browserPayload(qlonglong(1), QStringLiteral("Genre"))));
    EXPECT_FALSE(VLPrivateDrag::browserValue(otherType)) << "another type";
}

// Flatter than a browser value: the row lies directly under its key, with no map in between.
QVariantMap siteListPayload(const QVariant &row)
{
    return {{QStringLiteral("VL_ROOT_LOCALE_KEY"), row},
        {QStringLiteral("VL_DRAG_LOCALE_KEY"), QStringLiteral("VL_DRAG_LOCALE_TYPE")}};
}

TEST(PrivateDrag, SiteListRowReadsBackWhatItWrote)
{
    const std::unique_ptr<QMimeData> data = VLPrivateDrag::mimeDataForSiteListRow(4);
    EXPECT_EQ(data->formats(), QStringList {QStringLiteral("application/x-vellumo-drag-locale-type")});
    EXPECT_EQ(VLPropertyList::fromData(data->data(VLPrivateDrag::siteListType)).toMap(), siteListPayload(qlonglong(4)));
    EXPECT_EQ(VLPrivateDrag::siteListRow(*data), 4);
}

TEST(PrivateDrag, SiteListRowRefusesAnyOtherShape)
{
    QVariantMap extraKey = siteListPayload(qlonglong(1));
    extraKey.insert(QStringLiteral("more"), true);
    QVariantMap otherContents = siteListPayload(qlonglong(1));
    // The row stays valid and the kind of drag changes, so the reader has to check the kind as
    // well as the row.
    otherContents.insert(QStringLiteral("VL_DRAG_LOCALE_KEY"), QStringLiteral("DRAG_BROWSER_TYPE"));

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The real here is 1.0, equal in value to an acceptable row, so it is the stored type that
    // decides. The last case is a well-formed browser payload under the site list's MIME type,
    // which shows that the reader goes by the keys inside too.
    const Case cases[] = {
        {"empty", {}},
        {"not a property list", "1"},
        {"cut short", xml(siteListPayload(qlonglong(1))).left(100)},
        {"row as text", xml(siteListPayload(QStringLiteral("1")))},
        {"row as real", xml(siteListPayload(1.0))},
        {"negative row", xml(siteListPayload(qlonglong(-2)))},
        {"row missing",
            xml(QVariantMap {{QStringLiteral("VL_DRAG_LOCALE_KEY"), QStringLiteral("VL_DRAG_LOCALE_TYPE")}})},
        {"another drag's contents", xml(otherContents)},
        {"a further key", xml(extraKey)},
        {"a browser value", xml(browserPayload(qlonglong(1), QStringLiteral("Genre")))},
    };
    for (const Case &c : cases) {
        QMimeData data;
        data.setData(VLPrivateDrag::siteListType, c.bytes);
        EXPECT_FALSE(VLPrivateDrag::siteListRow(data)) << c.name;
    }

    QMimeData otherType;
    // Correct bytes under the browser's type. The two kinds of drag stay apart even when the
    // content would fit.
    otherType.setData(VLPrivateDrag::pbType, xml(siteListPayload(qlonglong(1))));
    EXPECT_FALSE(VLPrivateDrag::siteListRow(otherType)) << "another type";
}

// Shared by the writer, the reader and the expected payload. The order of the strings matters:
// first the drag type, then the key that holds the row, then the key that holds the drag type.
const VLPrivateDrag::RowDragType authorRow {
    QStringLiteral("VL_DRAG_AUTHOR_TYPE"), QStringLiteral("VL_ROOT_AUTHOR_KEY"), QStringLiteral("VL_DRAG_AUTHOR_KEY")};

// The drag type is stored as a value inside the payload besides giving the MIME type, so a reader
// can compare it in both places.
QVariantMap authorPayload(const QVariant &row)
{
    return {{QStringLiteral("VL_ROOT_AUTHOR_KEY"), row}, {QStringLiteral("VL_DRAG_AUTHOR_KEY"), authorRow.dragType}};
}

TEST(PrivateDrag, AnEditorTableRowReadsBackWhatItWrote)
{
    const std::unique_ptr<QMimeData> data = VLPrivateDrag::mimeDataForTableRow(authorRow, 2);
    const QString type = QStringLiteral("application/x-vellumo-drag-author-type");
    // The MIME type is derived from the drag type: VL_DRAG_AUTHOR_TYPE loses its VL_ prefix, is
    // lowercased with hyphens for underscores, and follows application/x-vellumo-.
    EXPECT_EQ(VLPrivateDrag::mimeTypeForDragType(authorRow.dragType), type);
    EXPECT_EQ(data->formats(), QStringList {type});
    EXPECT_EQ(VLPropertyList::fromData(data->data(type)).toMap(), authorPayload(qlonglong(2)));
    EXPECT_EQ(VLPrivateDrag::tableRow(*data, authorRow), 2);
}

TEST(PrivateDrag, AnEditorTableRowRefusesAnyOtherShape)
{
    QVariantMap extraKey = authorPayload(qlonglong(1));
    extraKey.insert(QStringLiteral("more"), true);
    // The outer MIME type will still be the author's. This one reaches the check of the inner
    // type, which the subject drag at the end of the test does not isolate.
    QVariantMap otherType = authorPayload(qlonglong(1));
    otherType.insert(QStringLiteral("VL_DRAG_AUTHOR_KEY"), QStringLiteral("VL_DRAG_SUBJECT_TYPE"));
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"cut short", xml(authorPayload(qlonglong(1))).left(90)},
        {"row as text", xml(authorPayload(QStringLiteral("1")))},
        {"row as real", xml(authorPayload(1.0))},
        {"negative row", xml(authorPayload(qlonglong(-1)))},
        {"another table's type inside", xml(otherType)},
        {"a further key", xml(extraKey)},
        {"a site row", xml(siteListPayload(qlonglong(1)))},
    };
    const QString type = VLPrivateDrag::mimeTypeForDragType(authorRow.dragType);
    for (const Case &c : cases) {
        QMimeData data;
        data.setData(type, c.bytes);
        EXPECT_FALSE(VLPrivateDrag::tableRow(data, authorRow)) << c.name;
    }
    // A real drag from another table, made by the same writer. Its MIME type differs from the
    // author's, so the author's table finds no row in it although row 1 is valid in itself.
    const std::unique_ptr<QMimeData> subject = VLPrivateDrag::mimeDataForTableRow(
        {QStringLiteral("VL_DRAG_SUBJECT_TYPE"), QStringLiteral("VL_ROOT_SUBJECT_KEY"),
            QStringLiteral("VL_DRAG_SUBJECT_KEY")},
        1);
    EXPECT_FALSE(VLPrivateDrag::tableRow(*subject, authorRow)) << "another table's drag";
}

// The contents text says how the root is to be read: DRAG_LIST_TYPE goes with a row number, and
// VELLUMO_BOOK with an array of text oids.
QVariantMap pbPayload(const QVariant &contents, const QVariant &root)
{
    return {{QStringLiteral("RootArray"), root}, {QStringLiteral("DRAG_CONTENTS_KEY"), contents}};
}

TEST(PrivateDrag, ItemsAndListsReadBackWhatTheyWrote)
{
    // The oids are deliberately out of alphabetical order, so a writer or reader that sorted them
    // would fail the comparison.
    const VLPrivateDrag::Items items {QStringLiteral("VELLUMO_BOOK"), {QStringLiteral("b"), QStringLiteral("a")}};
    const std::unique_ptr<QMimeData> itemData = VLPrivateDrag::mimeDataForItems(items);
    EXPECT_EQ(itemData->formats(), QStringList {VLPrivateDrag::pbType});
    EXPECT_EQ(VLPropertyList::fromData(itemData->data(VLPrivateDrag::pbType)).toMap(),
        pbPayload(QStringLiteral("VELLUMO_BOOK"), QVariantList {QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(VLPrivateDrag::items(*itemData), items);
    // Items, lists and browser values share one MIME type, so finding that type proves nothing
    // yet. Each reader must turn down the payloads of the other two.
    EXPECT_FALSE(VLPrivateDrag::listRow(*itemData));
    EXPECT_FALSE(VLPrivateDrag::browserValue(*itemData));

    const std::unique_ptr<QMimeData> listData = VLPrivateDrag::mimeDataForList(3);
    EXPECT_EQ(VLPropertyList::fromData(listData->data(VLPrivateDrag::pbType)).toMap(),
        pbPayload(QStringLiteral("DRAG_LIST_TYPE"), qlonglong(3)));
    EXPECT_EQ(VLPrivateDrag::listRow(*listData), 3);
    EXPECT_FALSE(VLPrivateDrag::items(*listData));

    // A browser value is neither.
    const std::unique_ptr<QMimeData> value = VLPrivateDrag::mimeDataForBrowserValue({1, QStringLiteral("Genre : X")});
    EXPECT_FALSE(VLPrivateDrag::items(*value));
    EXPECT_FALSE(VLPrivateDrag::listRow(*value));
}

TEST(PrivateDrag, ItemsAndListsRefuseAnyOtherShape)
{
    QVariantMap extraKey = pbPayload(QStringLiteral("VELLUMO_BOOK"), QVariantList {QStringLiteral("a")});
    extraKey.insert(QStringLiteral("more"), true);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // Every case has to be refused by both readers, so a payload valid for either one cannot be
    // listed here. A list row must be above zero: 0 stands for the library and is refused like -1,
    // while a site row or table row is refused only below zero in these tests.
    const Case cases[] = {
        {"empty", {}},
        {"not a property list", "VELLUMO_BOOK"},
        {"cut short", xml(pbPayload(QStringLiteral("VELLUMO_BOOK"), QVariantList {QStringLiteral("a")})).left(90)},
        {"a further key", xml(extraKey)},
        {"contents missing", xml(QVariantMap {{QStringLiteral("RootArray"), QVariantList {}}})},
        {"contents as number", xml(pbPayload(qlonglong(1), QVariantList {QStringLiteral("a")}))},
        {"empty contents", xml(pbPayload(QString(), QVariantList {QStringLiteral("a")}))},
        {"oids as text", xml(pbPayload(QStringLiteral("VELLUMO_BOOK"), QStringLiteral("a")))},
        {"an oid as number", xml(pbPayload(QStringLiteral("VELLUMO_BOOK"), QVariantList {qlonglong(1)}))},
        {"list row as text", xml(pbPayload(QStringLiteral("DRAG_LIST_TYPE"), QStringLiteral("2")))},
        {"list row of the library", xml(pbPayload(QStringLiteral("DRAG_LIST_TYPE"), qlonglong(0)))},
        {"negative list row", xml(pbPayload(QStringLiteral("DRAG_LIST_TYPE"), qlonglong(-1)))},
        {"list row as array", xml(pbPayload(QStringLiteral("DRAG_LIST_TYPE"), QVariantList {qlonglong(1)}))},
    };
    for (const Case &c : cases) {
        QMimeData data;
        data.setData(VLPrivateDrag::pbType, c.bytes);
        EXPECT_FALSE(VLPrivateDrag::items(data)) << c.name;
        EXPECT_FALSE(VLPrivateDrag::listRow(data)) << c.name;
    }
}

TEST(PrivateDrag, TheSourceIsKeptUntilItsViewGoes)
{
    auto view = std::make_unique<QWidget>();
    // The view is passed as a plain pointer and the test keeps ownership.
    VLPrivateDrag::setSource(view.get());
    EXPECT_EQ(VLPrivateDrag::source(), view.get());
    // Destroying the widget must clear the source by itself, as nothing calls setSource() again. A
    // pointer left behind would dangle, and a later drop could compare against it or use it.
    view.reset();
    EXPECT_EQ(VLPrivateDrag::source(), nullptr);
}

} // namespace
