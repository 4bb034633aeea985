#include <QHash>
#include <QUuid>
#include <gtest/gtest.h>

#include "foundation/VLOidIndex.h"

namespace {

// A new oid as the library makes them: a random UUID in lower case.
QString newOid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Oids of every form an index meets, each checked against a plain hash of the same texts.
TEST(OidIndex, FindsWhatAPlainHashFinds)
{
    QStringList oids;
    for (int index = 0; index < 2000; ++index)
        oids.append(newOid());
    // Made-up UUIDs whose bits differ in one place only, and texts that are no lower-case UUID.
    oids << "00000000-0000-0000-0000-000000000000"
         << "00000000-0000-0000-0000-000000000001"
         << "10000000-0000-0000-0000-000000000000"
         << "ABCDEF00-0000-0000-0000-000000000000"
         << "abcdef00-0000-0000-0000-00000000000"
         << "abcdef00_0000-0000-0000-000000000000"
         << "abcdeg00-0000-0000-0000-000000000000"
         << "a"
         << ""
         << "no-such-item" << QString(36, QChar(0x00e9));
    VLOidIndex index;
    index.reserve(3);
    QHash<QString, int> expected;
    for (qsizetype position = 0; position < oids.size(); ++position) {
        index.insert(oids.at(position), int(position));
        expected.insert(oids.at(position), int(position));
    }
    for (const QString &oid : std::as_const(oids)) {
        EXPECT_EQ(index.indexOf(oid), expected.value(oid)) << oid.toStdString();
        EXPECT_EQ(index.indexOf(QStringView(oid)), expected.value(oid)) << oid.toStdString();
    }

    // The same oids numbered at once, and found at once, with some that are not there.
    VLOidIndex numbered;
    numbered.insertNumbered(std::vector<QStringView>(oids.cbegin(), oids.cend()));
    QStringList wanted = oids;
    wanted << "00000000-0000-0000-0000-000000000002"
           << "b" << newOid();
    const std::vector<int> found = numbered.indexesOf(wanted);
    ASSERT_EQ(found.size(), std::size_t(wanted.size()));
    for (qsizetype position = 0; position < wanted.size(); ++position)
        EXPECT_EQ(found[std::size_t(position)], expected.value(wanted.at(position), -1)) << position;

    struct Case
    {
        const char *oid;
        int expected;
    };
    const Case absent[] = {{"00000000-0000-0000-0000-000000000002", -1}, {"abcdef00-0000-0000-0000-000000000000", -1},
        {"b", -1}, {"00000000-0000-0000-0000-00000000000", -1}};
    for (const Case &c : absent)
        EXPECT_EQ(index.indexOf(QString::fromLatin1(c.oid)), c.expected) << c.oid;
}

TEST(OidIndex, AnOidInsertedAgainTakesItsNewIndexAndClearForgetsAll)
{
    const QString uuid = newOid();
    VLOidIndex index;
    EXPECT_EQ(index.indexOf(uuid), -1);
    index.insert(uuid, 1);
    index.insert(QStringLiteral("other"), 2);
    index.insert(uuid, 3);
    index.insert(QStringLiteral("other"), 4);
    EXPECT_EQ(index.indexOf(uuid), 3);
    EXPECT_EQ(index.indexOf(QStringLiteral("other")), 4);
    index.clear();
    EXPECT_EQ(index.indexOf(uuid), -1);
    EXPECT_EQ(index.indexOf(QStringLiteral("other")), -1);
}

} // namespace
