#include <QMimeData>
#include <gtest/gtest.h>

#include "platform/VLPropertyList.h"
#include "widgets/VLPrivateDrag.h"

namespace {

QVariantMap browserPayload(const QVariant &row, const QVariant &title)
{
    return {{QStringLiteral("RootArray"), QVariantMap {{QStringLiteral("row"), row}, {QStringLiteral("title"), title}}},
        {QStringLiteral("DRAG_CONTENTS_KEY"), QStringLiteral("DRAG_BROWSER_TYPE")}};
}

QByteArray xml(const QVariant &value)
{
    return VLPropertyList::toData(value, VLPropertyList::Format::Xml);
}

TEST(PrivateDrag, BrowserValueReadsBackWhatItWrote)
{
    const VLPrivateDrag::BrowserValue value {3, QStringLiteral("Genre : Fantasy")};
    const std::unique_ptr<QMimeData> data = VLPrivateDrag::mimeDataForBrowserValue(value);
    EXPECT_EQ(data->formats(), QStringList {QStringLiteral("application/x-vellumo-pbtype")});
    EXPECT_EQ(VLPropertyList::fromData(data->data(VLPrivateDrag::pbType)).toMap(),
        browserPayload(qlonglong(3), QStringLiteral("Genre : Fantasy")));
    EXPECT_EQ(VLPrivateDrag::browserValue(*data), value);
}

TEST(PrivateDrag, BrowserValueRefusesAnyOtherShape)
{
    QVariantMap extraKey = browserPayload(qlonglong(1), QStringLiteral("Genre : Fantasy"));
    extraKey.insert(QStringLiteral("more"), true);
    QVariantMap otherContents = browserPayload(qlonglong(1), QStringLiteral("Genre : Fantasy"));
    otherContents.insert(QStringLiteral("DRAG_CONTENTS_KEY"), QStringLiteral("DRAG_TABLE_TYPE"));
    QVariantMap rootArray = browserPayload(qlonglong(1), QStringLiteral("Genre : Fantasy"));
    rootArray.insert(QStringLiteral("RootArray"), QVariantList {qlonglong(1), QStringLiteral("Genre : Fantasy")});
    QVariantMap rootExtra = browserPayload(qlonglong(1), QStringLiteral("x"));
    QVariantMap root = rootExtra.value(QStringLiteral("RootArray")).toMap();
    root.insert(QStringLiteral("oid"), qlonglong(7));
    rootExtra.insert(QStringLiteral("RootArray"), root);

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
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
    for (const Case &c : cases) {
        QMimeData data;
        data.setData(VLPrivateDrag::pbType, c.bytes);
        EXPECT_FALSE(VLPrivateDrag::browserValue(data)) << c.name;
    }

    QMimeData otherType;
    otherType.setData(QStringLiteral("text/plain"), xml(browserPayload(qlonglong(1), QStringLiteral("Genre"))));
    EXPECT_FALSE(VLPrivateDrag::browserValue(otherType)) << "another type";
}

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
    otherContents.insert(QStringLiteral("VL_DRAG_LOCALE_KEY"), QStringLiteral("DRAG_BROWSER_TYPE"));

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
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
    otherType.setData(VLPrivateDrag::pbType, xml(siteListPayload(qlonglong(1))));
    EXPECT_FALSE(VLPrivateDrag::siteListRow(otherType)) << "another type";
}

} // namespace
