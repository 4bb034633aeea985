/*
 * Checks the object store from single typed values up to whole SQLite files. In many tests one
 * context inserts objects, sets values by key and saves, and a fresh context on the same file
 * reads them back, so that what is compared came from the file and not from the first context's
 * memory. The fixture gives each test a folder with one store path, which those contexts share.
 * Other tests go beneath the contexts and fill, damage or read the file through VLSqliteDatabase
 * and VLObjectStore::rows. A commit gate set on the store lets a test refuse a save or copy the
 * files just before they are committed. The last tests look at the entity model and the text form
 * of object ids.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

#include "platform/VLBinaryPropertyListWriter.h"
#include "platform/store/VLObjectContext.h"
#include "platform/store/VLObjectModel.h"
#include "platform/store/VLObjectStore.h"
#include "platform/store/VLSqliteDatabase.h"

namespace {

using Type = VLAttributeType;

// A person that counts its wake-ups and answers two derived keys.
class Person : public VLStoredObject
{
public:
    int insertCount = 0;
    // Stays at 1 when one context fetches the same row twice, which is how a test tells an object
    // that was kept from one that was made or filled again.
    int fetchCount = 0;

    void awakeFromInsert() override
    {
        VLStoredObject::awakeFromInsert();
        ++insertCount;
    }
    void awakeFromFetch() override
    {
        VLStoredObject::awakeFromFetch();
        ++fetchCount;
    }

    // Derived from the stored name in both directions: "Ann Smith" given to setShout is stored as
    // "ann smith" and read here as "ANN SMITH". Nothing is kept besides the name, so the two keys
    // cannot drift apart.
    QString shout() const { return storedValue(QStringLiteral("name")).toString().toUpper(); }
    void setShout(const QString &text) { setStoredValue(QStringLiteral("name"), text.toLower()); }
    // Counts through toRoles, the inverse that Role's relationship gives to Person, so a role that
    // is linked but not saved yet is counted too.
    qlonglong roleCount() const { return objects(QStringLiteral("toRoles")).size(); }

    // Adds the two derived keys to the table of the base class, which is passed in first. The
    // table is a function static: it is built at the first call and shared by the Persons after
    // that, which works because it holds member function pointers and nothing of a single object.
    const VLKeyTable &keyTable() const override
    {
        static const VLKeyTable table(VLStoredObject::keyTable(),
            {
                VLKeyTable::readWrite(QStringLiteral("shout"), &Person::shout, &Person::setShout),
                VLKeyTable::readOnly(QStringLiteral("roleCount"), &Person::roleCount),
            });
        return table;
    }
};

// Record has one attribute of each type the value tests use. Role links to Person and names the
// inverse toRoles there. SmartShelf inherits from Shelf. Only Person names a factory, so its
// objects are made as the class above. Entity and attribute names are table and column names as
// well, and some tests write them in SQL of their own, so a name changed here has to be changed
// there.
QList<VLEntityDefinition> testEntities()
{
    return {
        {.name = "Record",
            .attributes = {{"text", Type::Text}, {"count", Type::Integer}, {"amount", Type::Decimal},
                {"flag", Type::Boolean}, {"when", Type::Date}, {"bytes", Type::Data}}},
        {.name = "Person", .attributes = {{"name", Type::Text}}, .factory = &VLStoredObject::make<Person>},
        {.name = "Role", .attributes = {{"role", Type::Text}}, .relationships = {{"toPerson", "Person", "toRoles"}}},
        {.name = "Shelf", .attributes = {{"name", Type::Text}, {"order", Type::Integer}, {"mainFlag", Type::Boolean}}},
        {.name = "SmartShelf", .parent = "Shelf", .attributes = {{"rule", Type::Text}}},
    };
}

const VLObjectModel &testModel()
{
    // Static, so that it outlives the contexts and stores made from it, and so that tests may hold
    // references to its entities.
    static const VLObjectModel model(1, testEntities());
    return model;
}

class ObjectStore : public ::testing::Test
{
protected:
    // The same path for the whole of a test: contexts opened one after the other, or side by side,
    // work on one file.
    QString storePath() const { return m_folder.filePath(QStringLiteral("data.sql")); }

    // Opens one more context on the test's file. Some tests call it for its side effect alone, to
    // have the file and its tables made before they write SQL. A failure is reported with EXPECT
    // because ASSERT returns without a value and so cannot stand in a function that returns
    // something; the context is then handed back without a store.
    std::unique_ptr<VLObjectContext> openContext(const VLObjectModel &model = testModel()) const
    {
        auto context = std::make_unique<VLObjectContext>(model);
        QString error;
        EXPECT_TRUE(context->openStore(storePath(), &error)) << error.toStdString();
        return context;
    }

    // A request that names just the entity, with no condition and no sort order. Objects the
    // context has inserted but not saved are in the answer as well.
    static QList<VLStoredObject *> all(VLObjectContext &context, const QString &entity)
    {
        return context.fetch({entity});
    }

    // The next save copies the store and its journal to the path as they stand at the moment of
    // its commit: the files a crash at that moment would leave.
    void copyAtTheCommit(VLObjectContext &context, const QString &crashedStore) const
    {
        // The gate answers true, so the save itself goes through and only the copy stays at the
        // moment before the commit. The journal is copied where there is one. QFile::copy does not
        // replace an existing file, so the path given must not be in use yet.
        context.store()->setCommitGate([this, crashedStore] {
            for (const QString &suffix : {QString(), QStringLiteral("-journal")}) {
                if (QFile::exists(storePath() + suffix))
                    QFile::copy(storePath() + suffix, crashedStore + suffix);
            }
            return true;
        });
    }

    // Google Test builds a new fixture for each test, so no test meets another's file. The folder
    // is removed with the fixture, after the contexts, which are locals of the test body.
    QTemporaryDir m_folder;
};

struct RoundTripCase
{
    const char *key;
    QVariant value;
};

TEST_F(ObjectStore, ADateGivenInUtcReadsInLocalTimeBeforeAndAfterASave)
{
    // The moment ends in 123 milliseconds, so a store that kept whole seconds would fail the last
    // comparison of this test.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1700000000123LL, Qt::UTC);
    {
        auto writer = openContext();
        VLStoredObject *record = writer->insertNewObject(QStringLiteral("Record"));
        ASSERT_TRUE(record->setStoredValue(QStringLiteral("when"), moment));
        const QDateTime held = record->value(QStringLiteral("when")).toDateTime();
        EXPECT_EQ(held.timeSpec(), Qt::LocalTime);
        // QDateTime compares moments whatever time zone they are written in, so this would hold
        // for a UTC date too; that the value is held in local time needs the check of timeSpec
        // before it.
        EXPECT_EQ(held, moment.toLocalTime());
        // The same moment in local time is no change.
        EXPECT_TRUE(record->setStoredValue(QStringLiteral("when"), moment.toLocalTime()));
        ASSERT_TRUE(writer->save());
        EXPECT_TRUE(record->setStoredValue(QStringLiteral("when"), moment));
        EXPECT_FALSE(record->hasChanges());
    }
    auto reader = openContext();
    const QList<VLStoredObject *> records = all(*reader, QStringLiteral("Record"));
    ASSERT_EQ(records.size(), 1);
    const QDateTime read = records.first()->value(QStringLiteral("when")).toDateTime();
    EXPECT_EQ(read.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(read.toMSecsSinceEpoch(), moment.toMSecsSinceEpoch());
}

TEST_F(ObjectStore, EveryAttributeTypeSurvivesASave)
{
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1700000000123LL, Qt::UTC).toLocalTime();
    // Values at the edges of what a column can lose. An empty text must not turn into no value,
    // nor no value into an empty text. Text that looks like SQL must stay text. The early date
    // lies 30 × 365 = 10950 days before 1970 and so has negative milliseconds. The first byte
    // array is given its length because it starts with a zero byte; the length of 10 takes in the
    // literal's closing zero after nine bytes.
    const RoundTripCase cases[] = {
        {"text", QStringLiteral("The Hobbit")},
        {"text", QString(QLatin1String(""))},
        {"text", QStringLiteral("'); DROP TABLE \"Record\"; --")},
        {"text", QStringLiteral("Émile 漢字 😀")},
        {"text", QString(63, QLatin1Char('a'))},
        {"text", QString(64, QLatin1Char('a'))},
        {"text", QString(300, QLatin1Char('d')) + QStringLiteral(" \t\n~\x7f")},
        {"text", QString(300, QLatin1Char('d')) + QStringLiteral("é")},
        {"text", QStringLiteral("漢") + QString(300, QLatin1Char('d'))},
        {"count", 0LL},
        {"count", -42LL},
        {"count", std::numeric_limits<qlonglong>::max()},
        {"amount", 19.99},
        {"amount", -0.5},
        {"flag", true},
        {"flag", false},
        {"when", moment},
        {"when", QDateTime::fromMSecsSinceEpoch(-86400000LL * 365 * 30, Qt::UTC).toLocalTime()},
        {"bytes", QByteArray("\x00\x01\xff plist", 10)},
        {"bytes", QByteArray("")},
        {"bytes", QByteArray(300, 'b')},
        {"text", QVariant()},
    };
    for (const RoundTripCase &example : cases) {
        SCOPED_TRACE(std::string(example.key) + " = " + example.value.toString().toStdString());
        // A new file for each case, since the reader expects to find exactly one record. The
        // writer lives in a block of its own and is gone before the reader opens the file.
        QFile::remove(storePath());
        {
            auto writer = openContext();
            VLStoredObject *record = writer->insertNewObject(QStringLiteral("Record"));
            ASSERT_TRUE(record->setStoredValue(QString::fromLatin1(example.key), example.value));
            ASSERT_TRUE(writer->save());
        }
        auto reader = openContext();
        const QList<VLStoredObject *> records = all(*reader, QStringLiteral("Record"));
        ASSERT_EQ(records.size(), 1);
        const QVariant read = records.first()->value(QString::fromLatin1(example.key));
        EXPECT_EQ(read.isValid(), example.value.isValid());
        EXPECT_EQ(read, example.value);
        // QVariant's == converts between number types, so an int would pass for a qlonglong above.
        // The type is compared by itself, except for an invalid variant, which has none.
        if (example.value.isValid()) {
            EXPECT_EQ(read.metaType(), example.value.metaType());
        }
    }
}

// Long texts of plain ASCII are held more compactly than others, which must not show: not in the
// type read, not in a comparison with the same text set again, not in a fetch by value.
TEST_F(ObjectStore, ALongTextReadsAndComparesAsTheSameTextWhateverItsCharacters)
{
    // Four texts that begin alike within themselves but differ in letter, length or last
    // character, so that a fetch by value has to find exactly one record for each. The second is
    // beyond ASCII in its last character alone, which a look at the beginning would miss.
    const QString texts[] = {QString(200, QLatin1Char('x')), QString(199, QLatin1Char('x')) + QStringLiteral("ß"),
        QString(64, QLatin1Char('y')), QString(63, QLatin1Char('z'))};
    {
        auto writer = openContext();
        for (const QString &text : texts)
            ASSERT_TRUE(writer->insertNewObject(QStringLiteral("Record"))->setStoredValue(QStringLiteral("text"), text));
        ASSERT_TRUE(writer->save());
    }
    auto reader = openContext();
    ASSERT_EQ(all(*reader, QStringLiteral("Record")).size(), 4);
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(3).toStdString() + " of " + std::to_string(text.size()));
        const QList<VLStoredObject *> found
            = reader->fetch({QStringLiteral("Record"), VLFetchRequest::keyEquals(QStringLiteral("text"), text)});
        ASSERT_EQ(found.size(), 1);
        VLStoredObject *record = found.first();
        const QVariant read = record->value(QStringLiteral("text"));
        EXPECT_EQ(read.metaType(), QMetaType::fromType<QString>());
        EXPECT_EQ(read.toString(), text);
        // A text equal to the one held is no change, in whichever form it is held; the comparison
        // has to go by the characters.
        EXPECT_TRUE(record->setStoredValue(QStringLiteral("text"), QString(text)));
        EXPECT_FALSE(record->hasChanges());
        QString other = text;
        // The shortest text has 63 characters, so place 10 exists in each of the four, and none of
        // them contains a "w", so the result differs from the original. The "ß" at the end of the
        // second text stays, which keeps that one beyond ASCII after the change as well.
        other[10] = QLatin1Char('w');
        EXPECT_TRUE(record->setStoredValue(QStringLiteral("text"), other));
        EXPECT_TRUE(record->hasChanges());
        EXPECT_EQ(record->value(QStringLiteral("text")).toString(), other);
    }
    // One save for the four changed texts. They are then looked for with contains, so the order of
    // the rows does not matter here.
    ASSERT_TRUE(reader->save());
    auto again = openContext();
    QStringList stored;
    for (VLStoredObject *record : again->fetch({QStringLiteral("Record")}))
        stored << record->value(QStringLiteral("text")).toString();
    for (const QString &text : texts) {
        QString other = text;
        other[10] = QLatin1Char('w');
        EXPECT_TRUE(stored.contains(other)) << other.left(12).toStdString();
    }
}

// New random UUIDs at each call, in the 36-character form with hyphens and lower-case letters. A
// test that compares later has to keep the texts it was given.
QStringList uuidTexts(int count)
{
    QStringList texts;
    for (int index = 0; index < count; ++index)
        texts.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return texts;
}

// Lists of texts, and whether the bytes of each are held as its UUIDs' bits.
struct OidListCase
{
    const char *name;
    QStringList texts;
    // Whether heldUuids is expected to answer with a value for such a list.
    bool heldAsUuids;
};

// Lists on both sides of the line between the two ways of holding them: up to 64 lower-case UUIDs,
// repeats and an empty list included, are held as bits, while 65 are not. Bits keep no letter
// case, so a list with an upper-case UUID could not be given back as it was and has to stay as
// bytes, like a text that is no UUID. Each call makes new UUIDs, so the result is to be kept and
// not asked for again.
QList<OidListCase> oidListCases()
{
    const QStringList two = uuidTexts(2);
    return {
        {"two", two, true},
        {"repeated", two + two + two.mid(0, 1), true},
        {"none", {}, true},
        {"the most held so", uuidTexts(64), true},
        {"one more", uuidTexts(65), false},
        {"upper case", {two.at(0), two.at(1).toUpper()}, false},
        {"no oid", {QStringLiteral("Dune")}, false},
    };
}

// Lists of oids are held as their UUIDs' bits; what is read and written is still their bytes.
TEST_F(ObjectStore, ListsOfUuidsReadCompareAndSaveAsTheBytesTheyWere)
{
    struct DataCase
    {
        const char *name;
        QByteArray bytes;
        bool heldAsUuids;
    };
    QList<DataCase> cases;
    for (const OidListCase &list : oidListCases())
        cases.append({list.name, VLBinaryPropertyListWriter::textArray(list.texts), list.heldAsUuids});
    // Begins like a binary property list but does not go on as one, so the first bytes alone must
    // not decide that this is a list.
    cases.append({"other bytes", QByteArray("bplist00 and more"), false});
    const QString key = QStringLiteral("bytes");
    {
        auto writer = openContext();
        for (const DataCase &c : cases) {
            VLStoredObject *record = writer->insertNewObject(QStringLiteral("Record"));
            // The case's name is stored in text as the handle by which the reading contexts find
            // the record again.
            ASSERT_TRUE(record->setStoredValue(QStringLiteral("text"), QString::fromLatin1(c.name)));
            ASSERT_TRUE(record->setStoredValue(key, c.bytes));
            // Checked before the save as well: the bytes have to come back whole from what is held
            // in memory, without the file's help.
            EXPECT_EQ(record->storedValue(key).toByteArray(), c.bytes) << c.name;
        }
        ASSERT_TRUE(writer->save());
    }
    // QList::value gives a null pointer where nothing was found, while first() must not be called
    // on an empty list.
    const auto named = [](VLObjectContext &context, const char *name) {
        return context
            .fetch({QStringLiteral("Record"),
                VLFetchRequest::keyEquals(QStringLiteral("text"), QString::fromLatin1(name))})
            .value(0);
    };
    auto reader = openContext();
    for (const DataCase &c : cases) {
        SCOPED_TRACE(c.name);
        VLStoredObject *record = named(*reader, c.name);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->value(key), QVariant(c.bytes));
        EXPECT_EQ(record->heldUuids(key).has_value(), c.heldAsUuids);
        // The same bytes from another array. For the lists held as bits this compares two forms of
        // one value, and it must not mark the record as changed.
        EXPECT_TRUE(record->setStoredValue(key, QByteArray(c.bytes)));
        EXPECT_FALSE(record->hasChanges());
    }
    // A changed list is written as its new bytes.
    const QByteArray changed = VLBinaryPropertyListWriter::textArray(uuidTexts(3));
    VLStoredObject *first = named(*reader, cases[0].name);
    ASSERT_TRUE(first->setStoredValue(key, changed));
    EXPECT_TRUE(first->hasChanges());
    const std::optional<QByteArray> halves = first->heldUuids(key);
    ASSERT_TRUE(halves.has_value());
    // A UUID has 128 bits, so three of them take 3 × 16 = 48 bytes, where their texts have 36
    // characters each.
    EXPECT_EQ(halves->size(), 3 * 16);
    ASSERT_TRUE(reader->save());
    auto again = openContext();
    EXPECT_EQ(named(*again, cases[0].name)->value(key), QVariant(changed));
}

// A list set from its texts is held, compared and saved as the bytes of those texts would be.
TEST_F(ObjectStore, ListsSetFromTheirTextsAreHeldAsTheirBytesWouldBe)
{
    // Fetched once and kept, because the saved records are compared with the same random texts
    // further down.
    const QList<OidListCase> cases = oidListCases();
    const QString key = QStringLiteral("bytes");
    auto writer = openContext();
    for (const OidListCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = VLBinaryPropertyListWriter::textArray(c.texts);
        VLStoredObject *byTexts = writer->insertNewObject(QStringLiteral("Record"));
        VLStoredObject *byBytes = writer->insertNewObject(QStringLiteral("Record"));
        // Only the record set from texts gets the name, so the fetch by name below finds one of
        // the two records made in each round.
        ASSERT_TRUE(byTexts->setStoredValue(QStringLiteral("text"), QString::fromLatin1(c.name)));
        ASSERT_TRUE(byTexts->setStoredTextArray(key, c.texts));
        ASSERT_TRUE(byBytes->setStoredValue(key, bytes));
        EXPECT_EQ(byTexts->storedValue(key).toByteArray(), bytes);
        EXPECT_EQ(byTexts->heldUuids(key).has_value(), c.heldAsUuids);
        // Compares the two optionals as wholes: either both hold the same bits or both hold
        // nothing.
        EXPECT_EQ(byTexts->heldUuids(key), byBytes->heldUuids(key));
    }
    ASSERT_TRUE(writer->save());
    auto reader = openContext();
    for (const OidListCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<VLStoredObject *> found = reader->fetch(
            {QStringLiteral("Record"), VLFetchRequest::keyEquals(QStringLiteral("text"), QString::fromLatin1(c.name))});
        ASSERT_EQ(found.size(), 1);
        VLStoredObject *record = found.first();
        EXPECT_EQ(record->value(key), QVariant(VLBinaryPropertyListWriter::textArray(c.texts)));
        // The same texts again are no change.
        EXPECT_TRUE(record->setStoredTextArray(key, c.texts));
        EXPECT_FALSE(record->hasChanges());
    }
    // Nor is a key that is no data attribute given the bytes.
    EXPECT_FALSE(
        writer->insertNewObject(QStringLiteral("Record"))->setStoredTextArray(QStringLiteral("count"), uuidTexts(2)));
}

// Rows are read straight from SQLite's columns; whatever kind of value a column holds (a store
// written by another program, or by hand), they read as the general conversion of the column.
TEST_F(ObjectStore, RowsReadEveryKindOfColumnAsTheGeneralConversionDoes)
{
    // SQL literals, each of which is put into every column in turn, fitting or not.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: an integer read by way of a double
    // would come back as 9007199254740992. X'3132' holds the bytes of the text "12", so a blob
    // that looks like a number is among them too.
    const char *const cells[] = {"NULL", "'Dune'", "''", "'12'", "'3.5'", "'\u00e9t\u00e9'", "42", "0", "-7",
        "9007199254740993", "3.75", "-0.5", "1.7e308", "9.1e15", "X'00ff'", "X''", "X'3132'"};
    const char *const columns[] = {"text", "count", "amount", "flag", "when", "bytes", "toPerson"};
    // Opened and dropped at once: this makes the file and its tables, into which the SQL below
    // inserts.
    openContext();
    {
        VLSqliteDatabase database;
        ASSERT_TRUE(database.open(storePath()));
        for (const char *cell : cells) {
            const QString value = QString::fromUtf8(cell);
            // One row for each pair of cell and column, with the other columns left null: 17 cells
            // in 6 columns make 102 rows of Record, besides 17 rows of Role.
            for (const char *column : {"text", "count", "amount", "flag", "when", "bytes"})
                ASSERT_TRUE(database.execute(
                    QStringLiteral("INSERT INTO \"Record\" (\"%1\") VALUES (%2)").arg(QLatin1String(column), value)));
            ASSERT_TRUE(database.execute(QStringLiteral("INSERT INTO \"Role\" (\"toPerson\") VALUES (%1)").arg(value)));
        }
    }
    QString error;
    const auto store = VLObjectStore::open(storePath(), testModel(), &error);
    ASSERT_TRUE(store) << error.toStdString();
    // A second connection that fetches single cells by SQL while the store's read is under way. It
    // gives the raw column value from which the expected one is worked out.
    VLSqliteDatabase plain;
    ASSERT_TRUE(plain.open(storePath()));
    for (const char *entityName : {"Record", "Role"}) {
        const VLEntityDescription &entity = *testModel().entity(QString::fromLatin1(entityName));
        int rows = 0;
        // An ASSERT in the visitor returns from the visitor and not from the test, so one bad cell
        // ends the checks of its row and the next row is still visited.
        ASSERT_TRUE(store->rows(entity, [&](VLObjectStore::Row &row) {
            ++rows;
            for (const char *columnName : columns) {
                const QString name = QString::fromLatin1(columnName);
                // The list of columns serves both entities: Record has no toPerson, and Role has
                // none of the others.
                if (!entity.attribute(name) && !entity.relationship(name))
                    continue;
                VLSqliteStatement cell
                    = plain.prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE _pk = ?").arg(name, entity.name()));
                cell.bind(1, row.row);
                ASSERT_EQ(cell.step(), VLSqliteStatement::Step::Row);
                const QVariant column = cell.column(0);
                SCOPED_TRACE(name.toStdString() + " of row " + std::to_string(row.row) + " = "
                    + column.toString().toStdString());
                // A link is a row number above zero. Anything else in the column, such as null, -7
                // or "Dune", has to read as 0, no link, while 42 stays 42. The row's references
                // may end before this relationship's place, which counts as no link as well.
                if (const qsizetype index = entity.relationshipIndex(name); index >= 0) {
                    const qint64 expected = column.isValid() && column.toLongLong() > 0 ? column.toLongLong() : 0;
                    EXPECT_EQ(size_t(index) < row.references.size() ? row.references[size_t(index)] : 0, expected);
                    continue;
                }
                const qsizetype index = entity.attributeIndex(name);
                const VLAttributeType type = entity.attributes().at(index).type;
                // The expected value takes the slow way, from the cell as a QVariant through the
                // store's general conversion, and the row's own value has to agree with it in
                // validity, type and content.
                const QVariant expected = VLObjectStore::attributeValue(type, column);
                const QVariant read = row.attributes.value(index, type);
                ASSERT_EQ(read.isValid(), expected.isValid());
                if (read.isValid()) {
                    EXPECT_EQ(read.metaType(), expected.metaType());
                    EXPECT_EQ(read, expected);
                    EXPECT_EQ(read.isNull(), expected.isNull());
                }
            }
        }));
        // The comparisons stand inside the visitor, so a read that visited nothing would pass
        // without this.
        EXPECT_GT(rows, 0);
    }
}

// Fills Person with `people` rows and Role with `roles` rows, each role linked to a person, straight
// through SQL: quicker than the model for the thousands of rows a long table needs.
void fillPeopleAndRoles(const QString &path, int people, int roles)
{
    // The tables have to be there already and be empty: the tests work out the expected texts and
    // links from the row number, which equals the index only if the first row gets number 1. A
    // failed ASSERT leaves this function alone, and the caller goes on.
    VLSqliteDatabase database;
    ASSERT_TRUE(database.open(path));
    // One transaction for the whole filling. Without it SQLite would commit after each INSERT,
    // which is slow over thousands of rows.
    ASSERT_TRUE(database.begin());
    VLSqliteStatement person = database.prepare(QStringLiteral("INSERT INTO \"Person\" (\"name\") VALUES (?)"));
    for (int index = 1; index <= people; ++index) {
        ASSERT_TRUE(person.bind(1, QStringLiteral("Person %1").arg(index)));
        ASSERT_TRUE(person.run());
        person.reset();
    }
    VLSqliteStatement role
        = database.prepare(QStringLiteral("INSERT INTO \"Role\" (\"role\", \"toPerson\") VALUES (?, ?)"));
    // Row n gets the text "Role n " followed by n % 50 times "x", so the lengths vary from row to
    // row, and a link to person n % people + 1. With three people, role 4 links to person 4 % 3 +
    // 1 = 2. With no people the link is null, which also keeps the remainder from dividing by
    // zero.
    for (int index = 1; index <= roles; ++index) {
        ASSERT_TRUE(role.bindAll({QStringLiteral("Role %1 %2").arg(index).arg(QString(index % 50, u'x')),
            people > 0 ? QVariant(qlonglong(index % people + 1)) : QVariant()}));
        ASSERT_TRUE(role.run());
        role.reset();
    }
    ASSERT_TRUE(database.commit());
}

TEST_F(ObjectStore, EveryRowIsVisitedOnceAndInOrderWhateverTheLengthOfTheTable)
{
    constexpr int batch = VLObjectStore::rowsPerBatch;
    // Lengths round the edges of a batch: an empty table, a single row, one row less and one more
    // than a batch, whole batches with nothing after them, and twelve batches followed by a short
    // one of 7 rows.
    for (const int count : {0, 1, batch - 1, batch, batch + 1, 2 * batch, batch * 12 + 7}) {
        SCOPED_TRACE(count);
        QFile::remove(storePath());
        openContext();
        fillPeopleAndRoles(storePath(), 3, count);
        QString error;
        const auto store = VLObjectStore::open(storePath(), testModel(), &error);
        ASSERT_TRUE(store) << error.toStdString();
        const VLEntityDescription &role = *testModel().entity(QStringLiteral("Role"));
        qint64 expected = 0;
        ASSERT_TRUE(store->rows(
            role,
            [&](VLObjectStore::Row &row) {
                ++expected;
                // Counting the visits and comparing the count with the row number covers both
                // claims at once: a row left out, visited twice or out of order breaks the match
                // at that row.
                ASSERT_EQ(row.row, expected);
                ASSERT_EQ(row.attributes.size(), 1);
                ASSERT_TRUE(row.attributes.contains(0));
                EXPECT_EQ(row.attributes.value(0, VLAttributeType::Text),
                    QStringLiteral("Role %1 %2").arg(expected).arg(QString(expected % 50, u'x')));
                // The link follows from the number of the row as the filling made it, so a link
                // mixed up with a neighbouring row's shows: rows 4 and 5 have to give 2 and 3.
                ASSERT_EQ(row.references.size(), 1u);
                EXPECT_EQ(row.references.front(), expected % 3 + 1);
            },
            &error))
            << error.toStdString();
        // The visitor could not notice rows missing at the end, so the total is compared too. The
        // fetch below then repeats the check through a context, where the list index runs from 0
        // and the row number from 1.
        EXPECT_EQ(expected, count);

        auto context = openContext();
        const QList<VLStoredObject *> fetched = all(*context, QStringLiteral("Role"));
        ASSERT_EQ(fetched.size(), count);
        for (qsizetype index = 0; index < fetched.size(); ++index)
            EXPECT_EQ(fetched.at(index)->value(QStringLiteral("role")),
                QStringLiteral("Role %1 %2").arg(index + 1).arg(QString((index + 1) % 50, u'x')));
    }
}

// A visitor may read the store while the rest of a long table is being read: objects follow their
// links to rows not read yet, and a wake-up may fetch.
TEST_F(ObjectStore, AVisitorReadsTheStoreWhileALongTableIsRead)
{
    // Both tables are several batches long, so that links lead to people outside the first batch
    // and the nested reads of Person take more than one batch themselves.
    constexpr int people = VLObjectStore::rowsPerBatch * 5;
    constexpr int roles = VLObjectStore::rowsPerBatch * 9 + 3;
    openContext();
    fillPeopleAndRoles(storePath(), people, roles);
    QString error;
    const auto store = VLObjectStore::open(storePath(), testModel(), &error);
    ASSERT_TRUE(store) << error.toStdString();
    const VLEntityDescription &person = *testModel().entity(QStringLiteral("Person"));
    const VLEntityDescription &role = *testModel().entity(QStringLiteral("Role"));
    qint64 visited = 0;
    ASSERT_TRUE(store->rows(
        role,
        [&](VLObjectStore::Row &row) {
            ++visited;
            const qint64 linked = row.references.front();
            // Reads a single row of another table while the outer read still has rows to come; the
            // outer read must neither lose its place nor repeat a row, which the count after it
            // confirms.
            const std::optional<VLObjectStore::Row> target = store->row(person, linked);
            ASSERT_TRUE(target);
            ASSERT_TRUE(target->attributes.contains(0));
            EXPECT_EQ(target->attributes.value(0, VLAttributeType::Text), QStringLiteral("Person %1").arg(linked));
            // The role being visited links to this person itself, so the answer holds at least one
            // row.
            EXPECT_FALSE(store->rowsLinkedTo(role, QStringLiteral("toPerson"), linked).empty());
            // A whole nested read at row 1, 501, 1001 and so on. One at each visit would multiply
            // the two table lengths.
            if (visited % 500 == 1) {
                int nested = 0;
                EXPECT_TRUE(store->rows(person, [&nested](VLObjectStore::Row &) { ++nested; }));
                EXPECT_EQ(nested, people);
            }
        },
        &error))
        << error.toStdString();
    EXPECT_EQ(visited, roles);

    auto context = openContext();
    const QList<VLStoredObject *> fetched = all(*context, QStringLiteral("Role"));
    ASSERT_EQ(fetched.size(), roles);
    for (const VLStoredObject *each : fetched) {
        const VLStoredObject *linked = each->object(QStringLiteral("toPerson"));
        ASSERT_TRUE(linked);
        // The same formula as in the filling: role 1 has to lead to person 1 % people + 1 = 2. The
        // name is compared as well, since a right id with another person's values would otherwise
        // pass.
        EXPECT_EQ(linked->objectId().row, each->objectId().row % people + 1);
        EXPECT_EQ(linked->value(QStringLiteral("name")), QStringLiteral("Person %1").arg(linked->objectId().row));
    }
}

// A reader that must let other work run stops a long read between two batches: the read ends
// there without failing, however far ahead its threads had gone, and the store reads on.
TEST_F(ObjectStore, AReadStoppedBetweenBatchesEndsThereWithoutFailing)
{
    constexpr int batch = VLObjectStore::rowsPerBatch;
    constexpr int roles = batch * 12 + 7;
    openContext();
    fillPeopleAndRoles(storePath(), 3, roles);
    QString error;
    const auto store = VLObjectStore::open(storePath(), testModel(), &error);
    ASSERT_TRUE(store) << error.toStdString();
    const VLEntityDescription &role = *testModel().entity(QStringLiteral("Role"));
    // The last case asks on to the end.
    for (const int batches : {1, 2, 12, 13}) {
        SCOPED_TRACE(batches);
        qint64 visited = 0;
        int asked = 0;
        EXPECT_TRUE(store->rows(
            role,
            [&visited](VLObjectStore::Row &row) {
                ++visited;
                EXPECT_EQ(row.row, visited);
            },
            &error, [&] { return ++asked < batches; }))
            << error.toStdString();
        EXPECT_EQ(asked, batches);
        // Stopped in time, the read has visited whole batches; for 13 the product exceeds the
        // table, and the number of roles is the limit.
        EXPECT_EQ(visited, std::min(batches * batch, roles));
    }

    auto context = openContext();
    int asked = 0;
    // The last member of a fetch request is the same question between batches. The second answer
    // is no, so the objects of two batches come back.
    EXPECT_EQ(context->fetch({QStringLiteral("Role"), {}, {}, [&asked] { return ++asked < 2; }}).size(), 2 * batch);
    // The same context has to find the whole table afterwards: the objects a stopped fetch left
    // behind must not be taken for all there are.
    EXPECT_EQ(all(*context, QStringLiteral("Role")).size(), roles);
}

TEST_F(ObjectStore, ATableThatBreaksPartWayIsReportedAfterTheRowsBeforeTheBreak)
{
    constexpr int roles = VLObjectStore::rowsPerBatch * 20;
    openContext();
    fillPeopleAndRoles(storePath(), 0, roles);
    {
        // The table's last leaf, the last page of the file, made unreadable.
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The last page is found by counting back one page from the end, which lands on a page's
        // start only if the file is a whole number of such pages, hence the check that follows.
        constexpr qint64 pageSize = 4096;
        ASSERT_EQ(file.size() % pageSize, 0);
        ASSERT_TRUE(file.seek(file.size() - pageSize));
        // The first byte of a page in a SQLite table tells what kind of page it is, and 0xff is
        // none of the kinds, so overwriting the start is enough to make the page unreadable.
        ASSERT_EQ(file.write(QByteArray(16, '\xff')), 16);
    }
    QString error;
    const auto store = VLObjectStore::open(storePath(), testModel(), &error);
    ASSERT_TRUE(store) << error.toStdString();
    qint64 visited = 0;
    EXPECT_FALSE(store->rows(
        *testModel().entity(QStringLiteral("Role")),
        [&visited](VLObjectStore::Row &row) {
            ++visited;
            EXPECT_EQ(row.row, visited);
        },
        &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be read"))) << error.toStdString();
    // Two bounds in place of an exact number, since how many rows the last page holds depends on
    // how SQLite filled it. More than one batch must have been handed over before the break, and
    // not the whole table.
    EXPECT_GT(visited, VLObjectStore::rowsPerBatch);
    EXPECT_LT(visited, roles);
}

// Values are found by their attribute's place among the object's values, whether or not every
// attribute of the entity has a bit of its own for that.
TEST_F(ObjectStore, EveryValueIsFoundWhateverTheNumberOfAttributes)
{
    // 63, 64 and 65 lie round the number of bits in a 64-bit word and 130 goes past two words; 1
    // and 2 are the smallest entities.
    for (const int count : {1, 2, 63, 64, 65, 130}) {
        SCOPED_TRACE(count);
        VLEntityDefinition wide {.name = "Wide"};
        for (int index = 0; index < count; ++index)
            wide.attributes << VLAttributeDescription {QStringLiteral("a%1").arg(index), Type::Integer};
        // Each count has a model of its own, and the tables of one do not fit another, so the file
        // is removed as well. The model is declared before the contexts of its round and so
        // outlives them.
        const VLObjectModel model(1, {wide});
        QFile::remove(storePath());
        // What attribute index holds after the given round; an invalid variant means no value.
        // With 64 attributes, a3 holds 30 after round 0 and is cleared in round 1, because 3 + 1
        // is no multiple of 3, while a2 starts without a value and then gets 21. The second
        // condition makes sure that the last attribute has a value in round 0 and the last but one
        // in round 1, where there is one.
        const auto expected = [count](int index, int round) -> QVariant {
            if ((index + round) % 3 == 0 || index == count - 1 - round)
                return qlonglong(index * 10 + round);
            return {};
        };
        const auto check = [&](const VLStoredObject &object, int round) {
            for (int index = 0; index < count; ++index)
                ASSERT_EQ(object.value(QStringLiteral("a%1").arg(index)), expected(index, round)) << index;
        };
        {
            auto context = openContext(model);
            VLStoredObject *object = context->insertNewObject(QStringLiteral("Wide"));
            // Set in an order of their own, then some cleared and others set.
            for (int round = 0; round < 2; ++round) {
                // Odd places from the end downwards, then even ones upwards, so that values are
                // put in before, between and after those already there. A value stored at the
                // wrong place would shift its neighbours, which the check of the whole object
                // would show.
                for (int index = count - 1; index >= 0; --index) {
                    if (index % 2 == 1)
                        object->setValue(QStringLiteral("a%1").arg(index), expected(index, round));
                }
                for (int index = 0; index < count; index += 2)
                    object->setValue(QStringLiteral("a%1").arg(index), expected(index, round));
                check(*object, round);
            }
            ASSERT_TRUE(context->save());
        }
        auto reader = openContext(model);
        const QList<VLStoredObject *> objects = all(*reader, QStringLiteral("Wide"));
        ASSERT_EQ(objects.size(), 1);
        // Round 1 was the last one before the save, so its values are those in the file, and the
        // ones it cleared have to be missing there too.
        check(*objects.first(), 1);
        // Clearing the last value and setting the first again on a fetched object. With a single
        // attribute both are a0, which then goes from no value to 7.
        const QString last = QStringLiteral("a%1").arg(count - 1);
        objects.first()->setValue(last, {});
        EXPECT_FALSE(objects.first()->value(last).isValid());
        objects.first()->setValue(QStringLiteral("a0"), 7);
        EXPECT_EQ(objects.first()->value(QStringLiteral("a0")), 7LL);
    }
}

TEST_F(ObjectStore, ValuesTakeTheTypeOfTheirAttribute)
{
    struct Case
    {
        const char *key;
        QVariant given;
        // What setStoredValue is expected to answer. Where it is false, the read value beside it
        // is the one the record was given beforehand.
        bool accepted;
        QVariant read;
    };
    // Conversions that keep the meaning are accepted and the rest are refused: 2.9 becomes 2 by
    // dropping the fraction, "no" becomes false, and a date without a time becomes the start of
    // that day. Bytes are not taken for text, nor text for bytes or dates. A null text or byte
    // array clears the value.
    const Case cases[] = {
        {"count", QStringLiteral(" 12 "), true, 12LL},
        {"count", 2.9, true, 2LL},
        {"count", true, true, 1LL},
        {"count", QStringLiteral("twelve"), false, 7LL},
        {"amount", QStringLiteral("1.5"), true, 1.5},
        {"amount", 3, true, 3.0},
        {"flag", 1, true, true},
        {"flag", QStringLiteral("no"), true, false},
        {"flag", QStringLiteral("maybe"), false, true},
        {"text", 42, true, QStringLiteral("42")},
        {"text", QByteArray("raw"), false, QStringLiteral("seven")},
        {"text", QString(), true, QVariant()},
        {"when", QDate(2020, 1, 2), true, QDate(2020, 1, 2).startOfDay()},
        {"when", QStringLiteral("2020-01-02"), false, QDate(2001, 1, 1).startOfDay()},
        {"bytes", QStringLiteral("text"), false, QByteArray("seven")},
        {"bytes", QByteArray(), true, QVariant()},
    };
    auto context = openContext();
    for (const Case &example : cases) {
        SCOPED_TRACE(std::string(example.key) + " <- " + example.given.toString().toStdString());
        VLStoredObject *record = context->insertNewObject(QStringLiteral("Record"));
        // Starting values, so that a refused one shows by the old value still being there:
        // "twelve" for count has to leave 7. amount gets none, as neither of its cases is refused.
        record->setValue(QStringLiteral("count"), 7);
        record->setValue(QStringLiteral("flag"), true);
        record->setValue(QStringLiteral("text"), QStringLiteral("seven"));
        record->setValue(QStringLiteral("when"), QDate(2001, 1, 1));
        record->setValue(QStringLiteral("bytes"), QByteArray("seven"));
        EXPECT_EQ(record->setStoredValue(QString::fromLatin1(example.key), example.given), example.accepted);
        EXPECT_EQ(record->value(QString::fromLatin1(example.key)), example.read);
    }
}

TEST_F(ObjectStore, UnknownKeysReadNothingAndWriteNothing)
{
    auto context = openContext();
    VLStoredObject *record = context->insertNewObject(QStringLiteral("Record"));
    // Saved first, since a newly inserted object is itself a pending change of the context and the
    // last check could not come out false.
    ASSERT_TRUE(context->save());

    // setValue gives no answer about the unknown key, while setStoredValue reports it with false.
    // Neither may leave a change behind.
    record->setValue(QStringLiteral("noSuchKey"), 5);
    EXPECT_FALSE(record->value(QStringLiteral("noSuchKey")).isValid());
    EXPECT_FALSE(record->setStoredValue(QStringLiteral("noSuchKey"), 5));
    EXPECT_FALSE(record->hasChanges());
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(ObjectStore, DerivedKeysGoThroughTheClassTable)
{
    auto context = openContext();
    auto *person = context->insertNewObject<Person>(QStringLiteral("Person"));
    ASSERT_NE(person, nullptr);
    person->setValue(QStringLiteral("shout"), QStringLiteral("Ann Smith"));
    EXPECT_EQ(person->value(QStringLiteral("name")), QStringLiteral("ann smith"));
    EXPECT_EQ(person->value(QStringLiteral("shout")), QStringLiteral("ANN SMITH"));

    VLStoredObject *role = context->insertNewObject(QStringLiteral("Role"));
    // The variant has to hold a pointer of the base class. Without the explicit type it would hold
    // a Person pointer, which is another type to QVariant.
    role->setValue(QStringLiteral("toPerson"), QVariant::fromValue<VLStoredObject *>(person));
    EXPECT_EQ(role->valueForKeyPath(QStringLiteral("toPerson.shout")), QStringLiteral("ANN SMITH"));
    EXPECT_EQ(person->valueForKeyPath(QStringLiteral("toRoles.@count")), 1LL);
    EXPECT_EQ(person->value(QStringLiteral("roleCount")), 1LL);
    // A path through a to-many key gives a list with one entry for each object. The one role has
    // no text yet, so the list has one invalid entry and is not empty.
    EXPECT_EQ(person->valueForKeyPath(QStringLiteral("toRoles.role")), QVariantList {QVariant()});
    // An unknown key in the middle of a path ends it with an invalid value; the key after it is
    // not asked of anything.
    EXPECT_FALSE(role->valueForKeyPath(QStringLiteral("toPerson.noSuchKey.name")).isValid());
}

TEST_F(ObjectStore, PendingChangesAreAnswered)
{
    auto context = openContext();
    auto *person = context->insertNewObject<Person>(QStringLiteral("Person"));
    EXPECT_EQ(person->insertCount, 1);
    EXPECT_TRUE(person->isInserted());
    // An inserted object has a temporary id until a save gives it its row number.
    EXPECT_FALSE(person->hasPermanentId());
    EXPECT_EQ(context->insertedObjects(), QList<VLStoredObject *> {person});

    ASSERT_TRUE(context->save());
    EXPECT_TRUE(person->hasPermanentId());
    EXPECT_FALSE(context->hasChanges());

    person->setValue(QStringLiteral("name"), QStringLiteral("Ann"));
    EXPECT_TRUE(person->isUpdated());
    EXPECT_EQ(context->updatedObjects(), QList<VLStoredObject *> {person});
    EXPECT_EQ(person->changedKeys(), QStringList {QStringLiteral("name")});
    ASSERT_TRUE(context->save());

    person->setValue(QStringLiteral("name"), QStringLiteral("Ann"));
    EXPECT_FALSE(person->isUpdated()) << "the same value again is no change";

    // Changed and then deleted before the save: the object is listed as deleted and no longer as
    // updated, so that no update is pending for a row that is about to go.
    person->setValue(QStringLiteral("name"), QStringLiteral("Bea"));
    context->deleteObject(person);
    EXPECT_TRUE(context->updatedObjects().isEmpty());
    EXPECT_EQ(context->deletedObjects(), QList<VLStoredObject *> {person});

    // Inserted and deleted without a save in between, so the file has nothing to add or to remove,
    // and the object is in neither list.
    VLStoredObject *passing = context->insertNewObject(QStringLiteral("Record"));
    context->deleteObject(passing);
    EXPECT_FALSE(context->insertedObjects().contains(passing));
    EXPECT_FALSE(context->deletedObjects().contains(passing));

    ASSERT_TRUE(context->save());
    // The pointer may still be asked after the save that removed the row, and the object then
    // answers that it is deleted.
    EXPECT_TRUE(person->isDeleted());
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(all(*openContext(), QStringLiteral("Person")).isEmpty());
    EXPECT_TRUE(all(*openContext(), QStringLiteral("Record")).isEmpty());
}

TEST_F(ObjectStore, ChangedKeysAndClearedValuesAreWrittenAndReadBack)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC).toLocalTime();
    {
        auto context = openContext();
        VLStoredObject *record = context->insertNewObject(QStringLiteral("Record"));
        record->setValue(QStringLiteral("text"), QStringLiteral("first"));
        record->setValue(QStringLiteral("count"), 3);
        record->setValue(QStringLiteral("when"), when);
        record->setValue(QStringLiteral("bytes"), QByteArray("abc"));
        ASSERT_TRUE(context->save());
    }
    {
        auto context = openContext();
        VLStoredObject *record = all(*context, QStringLiteral("Record")).first();
        // An invalid variant clears the value. That is a change like any other and has to be
        // written, or the old 3 would come back with the next context.
        record->setValue(QStringLiteral("count"), QVariant());
        record->setValue(QStringLiteral("amount"), 2.5);
        record->setValue(QStringLiteral("text"), QStringLiteral("first"));
        // In the order of the entity's attributes, each once.
        record->setValue(QStringLiteral("amount"), 3.5);
        // text was given the value it had already and so is missing from the list, and amount was
        // set twice but stands there once.
        EXPECT_EQ(record->changedKeys(), (QStringList {QStringLiteral("count"), QStringLiteral("amount")}));
        EXPECT_FALSE(record->value(QStringLiteral("count")).isValid());
        ASSERT_TRUE(context->save());
        EXPECT_TRUE(record->changedKeys().isEmpty());
    }
    auto context = openContext();
    const VLStoredObject *record = all(*context, QStringLiteral("Record")).first();
    EXPECT_EQ(record->value(QStringLiteral("text")), QStringLiteral("first"));
    // An attribute that was cleared and one that was never set, flag below, both read as an
    // invalid variant and not as 0 or false.
    EXPECT_FALSE(record->value(QStringLiteral("count")).isValid());
    EXPECT_EQ(record->value(QStringLiteral("amount")), 3.5);
    EXPECT_FALSE(record->value(QStringLiteral("flag")).isValid());
    EXPECT_EQ(record->value(QStringLiteral("when")), when);
    EXPECT_EQ(record->value(QStringLiteral("bytes")), QByteArray("abc"));
}

TEST_F(ObjectStore, NewRowsKeepTheirLinksWhicheverObjectWasInsertedFirst)
{
    QStringList roleOrder;
    {
        auto context = openContext();
        VLStoredObject *saved = context->insertNewObject(QStringLiteral("Person"));
        saved->setValue(QStringLiteral("name"), QStringLiteral("saved"));
        ASSERT_TRUE(context->save());
        // Roles before the person they link to, one role to a saved person, one without a link.
        for (const char *role : {"to new", "to saved", "unlinked", "to new too"})
            context->insertNewObject(QStringLiteral("Role"))
                ->setValue(QStringLiteral("role"), QString::fromLatin1(role));
        VLStoredObject *fresh = context->insertNewObject(QStringLiteral("Person"));
        fresh->setValue(QStringLiteral("name"), QStringLiteral("new"));
        // The saved person is no longer among the inserted objects, so the first four in order of
        // insertion are the roles and the fifth is the new person. Role 2 is left out below and
        // stays without a link.
        const QList<VLStoredObject *> roles = context->insertedObjects().mid(0, 4);
        roles.at(0)->setObject(QStringLiteral("toPerson"), fresh);
        roles.at(1)->setObject(QStringLiteral("toPerson"), saved);
        roles.at(3)->setObject(QStringLiteral("toPerson"), fresh);
        // The rows of the first and last role hold the number of a person inserted after them,
        // which has none before this save. The save has to have that number ready by the time the
        // links are written, whatever the order of insertion.
        ASSERT_TRUE(context->save());
        EXPECT_TRUE(roles.at(0)->changedKeys().isEmpty());
    }
    auto context = openContext();
    for (const VLStoredObject *role : all(*context, QStringLiteral("Role"))) {
        const VLStoredObject *person = role->object(QStringLiteral("toPerson"));
        roleOrder << role->value(QStringLiteral("role")).toString() + QStringLiteral(": ")
                + (person ? person->value(QStringLiteral("name")).toString() : QStringLiteral("-"));
    }
    // The rows come back in the order in which the roles were inserted, and each has kept its own
    // link, with none for the third.
    EXPECT_EQ(roleOrder, (QStringList {"to new: new", "to saved: saved", "unlinked: -", "to new too: new"}));
}

TEST_F(ObjectStore, EachSavedObjectExistsOnceInAContext)
{
    VLObjectId id;
    {
        auto writer = openContext();
        VLStoredObject *person = writer->insertNewObject(QStringLiteral("Person"));
        ASSERT_TRUE(writer->save());
        id = person->objectId();
    }
    auto reader = openContext();
    const QList<VLStoredObject *> first = all(*reader, QStringLiteral("Person"));
    const QList<VLStoredObject *> second = all(*reader, QStringLiteral("Person"));
    ASSERT_EQ(first.size(), 1);
    // Compares pointers: the second fetch has to give the very object of the first, since two
    // objects for one row could hold different pending changes.
    EXPECT_EQ(first, second);
    // The cast relies on the entity's factory, which makes its objects as Person. A count of 1
    // after two fetches shows that the object was not woken again.
    EXPECT_EQ(static_cast<Person *>(first.first())->fetchCount, 1);
    EXPECT_EQ(first.first()->objectId(), id);
    EXPECT_EQ(reader->existingObject(id), first.first());
    EXPECT_EQ(reader->existingObject(VLObjectId::fromUriRepresentation(id.uriRepresentation())), first.first());
    // One past the only row, so an id that is well formed but has no row gives a null pointer.
    EXPECT_EQ(reader->existingObject({QStringLiteral("Person"), id.row + 1}), nullptr);
}

TEST_F(ObjectStore, PermanentIdsAreNeverReused)
{
    auto context = openContext();
    VLStoredObject *first = context->insertNewObject(QStringLiteral("Record"));
    ASSERT_TRUE(context->save());
    // Noted before the row goes. The deleted row had the highest number in the table, and that is
    // the case that matters: by default SQLite gives a new row the highest number present plus
    // one, which would be this number again.
    const qint64 firstRow = first->objectId().row;
    context->deleteObject(first);
    ASSERT_TRUE(context->save());

    VLStoredObject *second = context->insertNewObject(QStringLiteral("Record"));
    ASSERT_TRUE(context->save());
    EXPECT_GT(second->objectId().row, firstRow);
    // An id kept from before the deletion must find nothing, rather than a different record that
    // took over its number.
    EXPECT_EQ(context->existingObject({QStringLiteral("Record"), firstRow}), nullptr);
}

TEST_F(ObjectStore, NewRowsAreNumberedInOrderPastEveryNumberGivenWhateverColumnsTheyFill)
{
    const QString text = QStringLiteral("text");
    const QString count = QStringLiteral("count");
    auto context = openContext();
    // Saved and deleted just to push up the last number given: the table is empty again, and the
    // new rows still have to start after it.
    VLStoredObject *gone = context->insertNewObject(QStringLiteral("Record"));
    ASSERT_TRUE(context->save());
    const qint64 highest = gone->objectId().row;
    context->deleteObject(gone);
    ASSERT_TRUE(context->save());

    // Runs of rows that fill the same columns, longer and shorter than one statement takes, and
    // rows that fill none.
    QList<VLStoredObject *> records;
    // Which columns a row fills changes along the list. Rows 0 to 39 have a text alone, and up to
    // 69 each odd one has a count besides. From 70 on it changes with each row: 70 has neither, 71
    // a count, 72 a text and 75 both. Rows written together in one statement have to fill the same
    // columns, so this gives long runs first and very short ones after.
    for (int index = 0; index < 150; ++index) {
        VLStoredObject *record = context->insertNewObject(QStringLiteral("Record"));
        if (index < 70 || index % 3 == 0)
            record->setValue(text, QStringLiteral("record %1").arg(index));
        if (index >= 40 && index % 2 == 1)
            record->setValue(count, index);
        records << record;
    }
    QString error;
    ASSERT_TRUE(context->save(&error)) << error.toStdString();
    // Numbers follow the order of insertion without a gap, also where the columns change from one
    // row to the next.
    for (qsizetype index = 0; index < records.size(); ++index)
        ASSERT_EQ(records.at(index)->objectId().row, highest + 1 + index) << index;

    auto reader = openContext();
    const QList<VLStoredObject *> read = all(*reader, QStringLiteral("Record"));
    ASSERT_EQ(read.size(), records.size());
    for (qsizetype index = 0; index < read.size(); ++index) {
        const VLStoredObject *record = read.at(index);
        EXPECT_EQ(record->objectId(), records.at(index)->objectId()) << index;
        // Compared with the objects still in the writing context, so a row without a text or a
        // count has to be without it in the file too, and no value may have slipped to a
        // neighbour.
        EXPECT_EQ(record->value(text), records.at(index)->value(text)) << index;
        EXPECT_EQ(record->value(count), records.at(index)->value(count)) << index;
    }
    // The next save goes on from the last number given.
    VLStoredObject *next = context->insertNewObject(QStringLiteral("Record"));
    ASSERT_TRUE(context->save());
    EXPECT_EQ(next->objectId().row, highest + 1 + records.size());
}

TEST_F(ObjectStore, FetchSeesPendingChangesAndChildEntities)
{
    {
        auto writer = openContext();
        for (int order : {5, 2, 9}) {
            VLStoredObject *shelf = writer->insertNewObject(QStringLiteral("Shelf"));
            shelf->setValue(QStringLiteral("order"), order);
        }
        VLStoredObject *smart = writer->insertNewObject(QStringLiteral("SmartShelf"));
        smart->setValue(QStringLiteral("order"), 7);
        VLStoredObject *main = writer->insertNewObject(QStringLiteral("Shelf"));
        main->setValue(QStringLiteral("mainFlag"), true);
        main->setValue(QStringLiteral("order"), 0);
        ASSERT_TRUE(writer->save());
    }
    auto context = openContext();
    // The condition compares with the int 1 while the attribute is a truth value, so true has to
    // match 1. The shelves that have no mainFlag at all must not match.
    const QList<VLStoredObject *> mains
        = context->fetch({QStringLiteral("Shelf"), VLFetchRequest::keyEquals(QStringLiteral("mainFlag"), 1)});
    ASSERT_EQ(mains.size(), 1);
    EXPECT_EQ(mains.first()->value(QStringLiteral("order")), 0LL);

    VLStoredObject *pending = context->insertNewObject(QStringLiteral("SmartShelf"));
    pending->setValue(QStringLiteral("order"), 3);
    // Fetched before the deletion, so that the first object is the first shelf that was saved.
    const QList<VLStoredObject *> saved = all(*context, QStringLiteral("Shelf"));
    context->deleteObject(saved.first()); // order 5

    const VLFetchRequest others {QStringLiteral("Shelf"),
        [](const VLStoredObject &shelf) { return !shelf.value(QStringLiteral("mainFlag")).toBool(); },
        {{QStringLiteral("order"), true}}};
    QList<qlonglong> orders;
    for (const VLStoredObject *shelf : context->fetch(others))
        orders << shelf->value(QStringLiteral("order")).toLongLong();
    // 2 and 9 are saved shelves, 7 is a saved SmartShelf found through its parent entity, and 3 is
    // one that is not saved yet. 5 is missing because it is deleted but not saved, and 0 because
    // the condition leaves out the main shelf. The sort has to mix saved and pending objects.
    EXPECT_EQ(orders, (QList<qlonglong> {2, 3, 7, 9}));
    // The child entity alone: the saved shelf with 7 and the pending one with 3.
    EXPECT_EQ(context->fetch({QStringLiteral("SmartShelf")}).size(), 2);
    EXPECT_TRUE(context->fetch({QStringLiteral("NoSuchEntity")}).isEmpty());
}

TEST_F(ObjectStore, FetchLeavesOutDeletedObjectsBeforeAndAfterTheSave)
{
    {
        auto writer = openContext();
        for (const char *name : {"Ann", "Bob", "Cy"})
            writer->insertNewObject(QStringLiteral("Person"))
                ->setValue(QStringLiteral("name"), QString::fromLatin1(name));
        ASSERT_TRUE(writer->save());
    }
    const auto names = [](const QList<VLStoredObject *> &people) {
        QStringList found;
        for (const VLStoredObject *person : people)
            found << person->value(QStringLiteral("name")).toString();
        // Sorted, so that the test says who is found and not in what order.
        found.sort();
        return found;
    };
    auto context = openContext();
    // This first fetch brings the people into the context's memory, so the later ones have to
    // leave deleted objects out of what is already known and not just out of what the file gives.
    EXPECT_EQ(names(all(*context, QStringLiteral("Person"))), (QStringList {"Ann", "Bob", "Cy"}));
    VLStoredObject *dropped = context->insertNewObject(QStringLiteral("Person"));
    dropped->setValue(QStringLiteral("name"), QStringLiteral("Dee"));
    EXPECT_EQ(names(all(*context, QStringLiteral("Person"))), (QStringList {"Ann", "Bob", "Cy", "Dee"}));
    // Two kinds of deletion that have to look the same to a fetch: Dee was never in the file,
    // while Ann's row is still there until the save.
    context->deleteObject(dropped);
    context->deleteObject(all(*context, QStringLiteral("Person")).first());
    EXPECT_EQ(names(all(*context, QStringLiteral("Person"))), (QStringList {"Bob", "Cy"}));
    ASSERT_TRUE(context->save());
    EXPECT_EQ(names(all(*context, QStringLiteral("Person"))), (QStringList {"Bob", "Cy"}));
    // A fresh context has no memory of the deletions, so this shows that the file agrees with the
    // context that made them.
    EXPECT_EQ(names(all(*openContext(), QStringLiteral("Person"))), (QStringList {"Bob", "Cy"}));
}

TEST_F(ObjectStore, InverseIsAnsweredFromTheStoreAndFromMemory)
{
    {
        auto writer = openContext();
        VLStoredObject *ann = writer->insertNewObject(QStringLiteral("Person"));
        ann->setValue(QStringLiteral("name"), QStringLiteral("Ann"));
        for (const QString &part : {QStringLiteral("ed."), QStringLiteral("trans.")}) {
            VLStoredObject *role = writer->insertNewObject(QStringLiteral("Role"));
            role->setValue(QStringLiteral("role"), part);
            ASSERT_TRUE(role->setObject(QStringLiteral("toPerson"), ann));
        }
        EXPECT_EQ(ann->objects(QStringLiteral("toRoles")).size(), 2) << "new objects link before any save";
        ASSERT_TRUE(writer->save());
    }

    auto context = openContext();
    const QList<VLStoredObject *> people = all(*context, QStringLiteral("Person"));
    ASSERT_EQ(people.size(), 1);
    VLStoredObject *ann = people.first();
    QList<VLStoredObject *> roles = ann->objects(QStringLiteral("toRoles"));
    ASSERT_EQ(roles.size(), 2);
    EXPECT_EQ(roles.first()->object(QStringLiteral("toPerson")), ann);

    VLStoredObject *bea = context->insertNewObject(QStringLiteral("Person"));
    // One role moves to a person that has no row yet and the other is deleted. In the file both
    // still link to Ann, so the right answers below need the pending changes laid over what the
    // store says: none for Ann, one for Bea.
    roles.first()->setObject(QStringLiteral("toPerson"), bea);
    context->deleteObject(roles.last());
    EXPECT_TRUE(ann->objects(QStringLiteral("toRoles")).isEmpty());
    EXPECT_EQ(bea->objects(QStringLiteral("toRoles")), QList<VLStoredObject *> {roles.first()});
    ASSERT_TRUE(context->save());

    // The role still links to Bea when she is deleted. Once this is saved, the link has to be
    // empty in memory and, as the reader below shows, in the file too.
    context->deleteObject(bea);
    ASSERT_TRUE(context->save());
    EXPECT_EQ(roles.first()->object(QStringLiteral("toPerson")), nullptr) << "a link to a deleted object is cleared";

    auto reader = openContext();
    const QList<VLStoredObject *> left = all(*reader, QStringLiteral("Role"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first()->object(QStringLiteral("toPerson")), nullptr);
    EXPECT_TRUE(all(*reader, QStringLiteral("Person")).first()->objects(QStringLiteral("toRoles")).isEmpty());
}

TEST_F(ObjectStore, LinksOnlyReachObjectsOfTheDestinationInTheSameContext)
{
    auto context = openContext();
    auto other = openContext();
    VLStoredObject *role = context->insertNewObject(QStringLiteral("Role"));
    // Four ways to miss, each answered with false: an object of another entity, a person that
    // belongs to another context, a text where an object is due, and a key that is an attribute
    // and no relationship. The link has to be empty after them.
    EXPECT_FALSE(role->setObject(QStringLiteral("toPerson"), context->insertNewObject(QStringLiteral("Record"))));
    EXPECT_FALSE(role->setObject(QStringLiteral("toPerson"), other->insertNewObject(QStringLiteral("Person"))));
    EXPECT_FALSE(role->setStoredValue(QStringLiteral("toPerson"), QStringLiteral("Ann")));
    EXPECT_FALSE(role->setObject(QStringLiteral("role"), context->insertNewObject(QStringLiteral("Person"))));
    EXPECT_EQ(role->object(QStringLiteral("toPerson")), nullptr);
    EXPECT_EQ(context->insertNewObject(QStringLiteral("NoSuchEntity")), nullptr);
}

TEST_F(ObjectStore, FailedSaveRollsBackAndKeepsEveryChangePending)
{
    auto context = openContext();
    VLStoredObject *kept = context->insertNewObject(QStringLiteral("Record"));
    kept->setValue(QStringLiteral("text"), QStringLiteral("before"));
    VLStoredObject *doomed = context->insertNewObject(QStringLiteral("Record"));
    ASSERT_TRUE(context->save());

    kept->setValue(QStringLiteral("text"), QStringLiteral("after"));
    context->deleteObject(doomed);
    VLStoredObject *added = context->insertNewObject(QStringLiteral("Record"));
    // The gate is asked when the rows are written but not yet committed. Answering false there
    // makes the save fail at its last step, with the most to undo.
    context->store()->setCommitGate([] { return false; });

    QString error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_FALSE(error.isEmpty());
    // Each change has to be pending again in its own list, so that a later save can repeat the
    // whole, and the new object must not keep a row number from the attempt that was undone.
    EXPECT_EQ(context->insertedObjects(), QList<VLStoredObject *> {added});
    EXPECT_EQ(context->updatedObjects(), QList<VLStoredObject *> {kept});
    EXPECT_EQ(context->deletedObjects(), QList<VLStoredObject *> {doomed});
    EXPECT_FALSE(added->hasPermanentId());
    {
        auto reader = openContext();
        QStringList texts;
        for (const VLStoredObject *record : all(*reader, QStringLiteral("Record")))
            texts << record->value(QStringLiteral("text")).toString();
        // The file as it was before the failed save: the old text, and the doomed record, which is
        // there but has no text and so reads as a null string.
        EXPECT_EQ(texts, (QStringList {QStringLiteral("before"), QString()}));
    }

    // An empty gate lets commits through again. The same changes are then saved without being made
    // anew, which leaves the changed record and the added one.
    context->store()->setCommitGate({});
    ASSERT_TRUE(context->save(&error)) << error.toStdString();
    EXPECT_TRUE(added->hasPermanentId());
    auto reader = openContext();
    const QList<VLStoredObject *> records = all(*reader, QStringLiteral("Record"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.first()->value(QStringLiteral("text")), QStringLiteral("after"));
}

// A save of many new rows writes them on a thread of its own, a few statements behind; a row it
// cannot write there fails the save as one written here would.
TEST_F(ObjectStore, ASaveWhoseNewRowsCannotAllBeWrittenWritesNoneAndKeepsThemPending)
{
    auto context = openContext();
    {
        // A second connection puts a trigger into the file that refuses one particular row, as the
        // model has no way to make a single INSERT fail.
        VLSqliteDatabase database;
        ASSERT_TRUE(database.open(storePath()));
        ASSERT_TRUE(database.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Record WHEN NEW.count = 99 "
                                                    "BEGIN SELECT RAISE(ABORT, 'the row is refused'); END")));
    }
    QList<VLStoredObject *> records;
    // The row with count 99 is refused, which leaves 99 rows before it and 100 after it. The
    // failure comes in the middle of the writing, when part of the rows may already be in the open
    // transaction.
    for (int index = 0; index < 200; ++index) {
        records << context->insertNewObject(QStringLiteral("Record"));
        records.last()->setValue(QStringLiteral("count"), index);
    }
    QString error;
    ASSERT_FALSE(context->save(&error));
    // The words of the trigger have to reach the caller, though the statement failed on another
    // thread.
    EXPECT_TRUE(error.contains(QStringLiteral("the row is refused"))) << error.toStdString();
    EXPECT_EQ(context->insertedObjects(), records);
    EXPECT_FALSE(records.first()->hasPermanentId());
    // Not even the rows ahead of the refused one may stay in the file.
    EXPECT_TRUE(all(*openContext(), QStringLiteral("Record")).isEmpty());

    {
        VLSqliteDatabase database;
        ASSERT_TRUE(database.open(storePath()));
        ASSERT_TRUE(database.execute(QStringLiteral("DROP TRIGGER refuse")));
    }
    // The same 200 objects, still pending, go in at the second attempt. The last one's id has to
    // match the file, so no number from the failed attempt may be left on an object.
    ASSERT_TRUE(context->save(&error)) << error.toStdString();
    auto reader = openContext();
    const QList<VLStoredObject *> read = all(*reader, QStringLiteral("Record"));
    ASSERT_EQ(read.size(), records.size());
    EXPECT_EQ(read.last()->value(QStringLiteral("count")), 199);
    EXPECT_EQ(read.last()->objectId(), records.last()->objectId());
}

TEST_F(ObjectStore, ReopeningAfterAnInterruptedSaveGivesTheLastCommittedState)
{
    auto context = openContext();
    VLStoredObject *record = context->insertNewObject(QStringLiteral("Record"));
    record->setValue(QStringLiteral("text"), QStringLiteral("committed"));
    ASSERT_TRUE(context->save());

    // The files as a crash at the moment of the commit would leave them.
    QTemporaryDir crash;
    const QString crashedStore = crash.filePath(QStringLiteral("data.sql"));
    copyAtTheCommit(*context, crashedStore);
    record->setValue(QStringLiteral("text"), QStringLiteral("interrupted"));
    // More than SQLite's page cache holds, so that the store file itself is written before the
    // commit and only the journal can bring it back.
    for (int i = 0; i < 800; ++i)
        context->insertNewObject(QStringLiteral("Record"))->setValue(QStringLiteral("bytes"), QByteArray(4096, 'x'));
    // The size after the last commit. If the copy is larger than this, SQLite had already written
    // pages of the unfinished save into the store file when the copy was made.
    const qint64 committedSize = QFileInfo(storePath()).size();
    ASSERT_TRUE(context->save());
    // Without a journal beside the copy the old state could not be brought back, and the check
    // below would test nothing of the kind.
    ASSERT_TRUE(QFile::exists(crashedStore + QStringLiteral("-journal")));
    EXPECT_GT(QFileInfo(crashedStore).size(), committedSize) << "the crash came in the middle of writing";

    // The copy lies in another folder, so the context is opened by hand on its path. Opening the
    // file is where SQLite finds the leftover journal and undoes the unfinished save from it.
    VLObjectContext reopened(testModel());
    ASSERT_TRUE(reopened.openStore(crashedStore));
    const QList<VLStoredObject *> records = all(reopened, QStringLiteral("Record"));
    // The 800 new rows belonged to the interrupted save and are gone, and the one record has its
    // committed text.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()->value(QStringLiteral("text")), QStringLiteral("committed"));
}

// Bytes that differ from page to page and from seed to seed, so that a value's pages are its own.
QByteArray patterned(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The last term is what makes pages differ. 4096 × 31 is 126976, or 496 × 256, so without it
    // the same place in each page of 4096 would hold the same byte. With it each page is one
    // higher than the page before, until the pattern comes round after 256 pages. The char cast
    // keeps the lowest eight bits.
    for (qsizetype index = 0; index < size; ++index)
        bytes[index] = char(seed * 7 + index * 31 + index / 4096);
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    // A file that cannot be opened reads as no bytes, so a check that something is absent from it
    // needs another beside it that something is there.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A long binary value replaced at every save (a list's item oids) is written once: the pages of the
// old value are freed as they are rather than zeroed, which copied each of them to the journal.
TEST_F(ObjectStore, ReplacingALongBinaryValueJournalsFewOfItsOldPages)
{
    constexpr qsizetype valueSize = 1024 * 1024;
    auto context = openContext();
    VLStoredObject *record = context->insertNewObject(QStringLiteral("Record"));
    record->setValue(QStringLiteral("bytes"), patterned(valueSize, 1));
    ASSERT_TRUE(context->save());

    // Starts at -1, so that a gate that was never called can be told from a journal of no size.
    qint64 journalSize = -1;
    // Measured in the gate because the journal has done its work once the save is committed and
    // may be gone by then.
    context->store()->setCommitGate([&] {
        journalSize = QFileInfo(storePath() + QStringLiteral("-journal")).size();
        return true;
    });
    // One page longer than the old value and filled from another seed, so the new value cannot
    // pass for the old one.
    const QByteArray longer = patterned(valueSize + 4096, 2);
    record->setValue(QStringLiteral("bytes"), longer);
    ASSERT_TRUE(context->save());
    EXPECT_GE(journalSize, 0);
    // An eighth of the value is 131072 bytes, or 32 pages of 4096. Copying the old value's pages
    // into the journal would take about 256 of them, so the limit leaves room for the pages that
    // do have to be journalled and still fails if the old value is among them.
    EXPECT_LT(journalSize, valueSize / 8);

    auto reader = openContext();
    const QList<VLStoredObject *> records = all(*reader, QStringLiteral("Record"));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()->value(QStringLiteral("bytes")).toByteArray(), longer);
}

// The old pages of a replaced value are left unzeroed but still belong to the last committed
// state: a crash in a save that has already written the store file brings the old value back.
TEST_F(ObjectStore, ACrashWhileALongBinaryValueIsReplacedGivesBackTheOldValue)
{
    const QByteArray committed = patterned(256 * 1024, 3);
    auto context = openContext();
    VLStoredObject *record = context->insertNewObject(QStringLiteral("Record"));
    record->setValue(QStringLiteral("bytes"), committed);
    QList<VLStoredObject *> fillers;
    // Rows to be deleted in the next save. With the new ones that replace them they give that save
    // many more pages to change than the long value alone.
    for (int i = 0; i < 800; ++i) {
        fillers << context->insertNewObject(QStringLiteral("Record"));
        fillers.last()->setValue(QStringLiteral("bytes"), patterned(4096, 4));
    }
    ASSERT_TRUE(context->save());
    // The file as it stands after the commit, for telling further down whether the copy had
    // already been written to.
    const QByteArray committedFile = fileBytes(storePath());

    QTemporaryDir crash;
    const QString crashedStore = crash.filePath(QStringLiteral("data.sql"));
    copyAtTheCommit(*context, crashedStore);
    record->setValue(QStringLiteral("bytes"), patterned(300 * 1024, 5));
    // New rows and deleted ones, more than SQLite's page cache holds, so that the store file itself
    // is written before the commit and only the journal can bring it back.
    for (VLStoredObject *filler : std::as_const(fillers)) {
        context->deleteObject(filler);
        context->insertNewObject(QStringLiteral("Record"))->setValue(QStringLiteral("bytes"), patterned(4096, 5));
    }
    ASSERT_TRUE(context->save());
    ASSERT_TRUE(QFile::exists(crashedStore + QStringLiteral("-journal")));
    // Written as a truth value and not with EXPECT_NE, which would print both files in full on a
    // failure.
    EXPECT_TRUE(fileBytes(crashedStore) != committedFile) << "the crash came in the middle of writing";

    VLObjectContext reopened(testModel());
    ASSERT_TRUE(reopened.openStore(crashedStore));
    const QList<VLStoredObject *> records = all(reopened, QStringLiteral("Record"));
    // The record with the long value and its 800 fillers: the deletions are undone and the rows
    // that were to replace them are gone.
    ASSERT_EQ(records.size(), 801);
    EXPECT_EQ(records.first()->value(QStringLiteral("bytes")).toByteArray(), committed);
}

// Leaving a replaced binary value's pages unzeroed is for that one statement: a deleted row's
// long text and a replaced long text are zeroed in the file as before, in the same save.
TEST_F(ObjectStore, RemovedTextsAreZeroedWhenALongBinaryValueIsReplacedBesideThem)
{
    {
        VLSqliteDatabase database;
        ASSERT_TRUE(database.open(storePath()));
        VLSqliteStatement secureDelete = database.prepare(QStringLiteral("PRAGMA secure_delete"));
        ASSERT_EQ(secureDelete.step(), VLSqliteStatement::Step::Row);
        // Whether SQLite zeroes what it frees is a setting whose default depends on how the
        // library was built. Where it is not plainly on, the removed texts may stay in the file
        // whatever the store does, so the test has nothing to say.
        if (secureDelete.column(0).toInt() != 1)
            GTEST_SKIP() << "this SQLite does not zero freed pages to begin with";
    }
    // Words of eight letters repeated 2000 times make 16000 characters, more than a page of 4096
    // holds, so the texts spill over to pages of their own that are freed when the text goes.
    const auto longText = [](const char *word) { return QString::fromLatin1(word).repeated(2000); };
    auto context = openContext();
    VLStoredObject *list = context->insertNewObject(QStringLiteral("Record"));
    list->setValue(QStringLiteral("bytes"), patterned(64 * 1024, 6));
    VLStoredObject *deleted = context->insertNewObject(QStringLiteral("Record"));
    deleted->setValue(QStringLiteral("text"), longText("Deleted!"));
    VLStoredObject *changed = context->insertNewObject(QStringLiteral("Record"));
    changed->setValue(QStringLiteral("text"), longText("Replaced"));
    ASSERT_TRUE(context->save());
    // Shows that the text can be found in the raw file while it is stored. Without this, not
    // finding it later would prove nothing.
    ASSERT_TRUE(fileBytes(storePath()).contains("Deleted!Deleted!"));

    // The replaced binary value, the deleted row and the replaced text have to go in one save: the
    // exception made for the first must not reach the other two.
    list->setValue(QStringLiteral("bytes"), patterned(80 * 1024, 7));
    context->deleteObject(deleted);
    changed->setValue(QStringLiteral("text"), longText("Current!"));
    ASSERT_TRUE(context->save());
    const QByteArray file = fileBytes(storePath());
    EXPECT_FALSE(file.contains("Deleted!Deleted!"));
    EXPECT_FALSE(file.contains("ReplacedReplaced"));
    // The text now stored is found, so the file was read and the two misses before this are real
    // ones.
    EXPECT_TRUE(file.contains("Current!Current!"));
}

TEST_F(ObjectStore, OlderStoresAreUpgradedAndNewerOnesRefused)
{
    // Two versions of one model. The newer one adds an attribute to an entity that has rows
    // already and an entity that has no table yet, so opening the old file has to add both.
    const VLObjectModel older(1, {{.name = "Record", .attributes = {{"text", Type::Text}}}});
    const VLObjectModel newer(2,
        {{.name = "Record", .attributes = {{"text", Type::Text}, {"count", Type::Integer}}},
            {.name = "Note", .attributes = {{"text", Type::Text}}}});
    {
        auto context = openContext(older);
        context->insertNewObject(QStringLiteral("Record"))->setValue(QStringLiteral("text"), QStringLiteral("kept"));
        ASSERT_TRUE(context->save());
    }
    {
        // Opening with the newer model upgrades the file in place. The old record has to keep its
        // text and take a value for the new attribute at once.
        auto context = openContext(newer);
        const QList<VLStoredObject *> records = all(*context, QStringLiteral("Record"));
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first()->value(QStringLiteral("text")), QStringLiteral("kept"));
        records.first()->setValue(QStringLiteral("count"), 3);
        context->insertNewObject(QStringLiteral("Note"));
        ASSERT_TRUE(context->save());
    }
    // Opened by hand, because the fixture's helper reports a store that does not open as a
    // failure, and here that is the expected outcome.
    VLObjectContext context(older);
    QString error;
    EXPECT_FALSE(context.openStore(storePath(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("newer version"))) << error.toStdString();
    // The refused opening must have left the file alone, so what the newer model wrote is still
    // there.
    EXPECT_EQ(all(*openContext(newer), QStringLiteral("Record")).first()->value(QStringLiteral("count")), 3LL);
}

TEST_F(ObjectStore, RefusesFilesThatAreNoStore)
{
    const QByteArray garbage("This is not a database, only some text that is long enough to be looked at.");
    QFile text(storePath());
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(garbage);
    text.close();
    QString error;
    VLObjectContext context(testModel());
    EXPECT_FALSE(context.openStore(storePath(), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Refusing is not enough: the file may be someone's document, so its content must not have
    // been touched or replaced by a new store.
    EXPECT_EQ(text.readAll(), garbage);
    text.close();

    // A sound SQLite database this time, but with tables that are not the model's, so it is
    // refused for what is in it and not for being unreadable.
    const QString foreign = m_folder.filePath(QStringLiteral("foreign.sqlite"));
    {
        VLSqliteDatabase database;
        ASSERT_TRUE(database.open(foreign));
        ASSERT_TRUE(database.execute(QStringLiteral("CREATE TABLE books (title TEXT)")));
    }
    // Cleared so that the words checked next come from this opening and not from the one before.
    error.clear();
    EXPECT_FALSE(context.openStore(foreign, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("another program"))) << error.toStdString();

    error.clear();
    EXPECT_FALSE(context.openStore(m_folder.filePath(QStringLiteral("missing/data.sql")), &error));
    EXPECT_FALSE(error.isEmpty());
    // After three refused openings the same context has no store, and a save on it fails instead
    // of writing to any of those files.
    EXPECT_FALSE(context.hasStore());
    EXPECT_FALSE(context.save());
}

TEST_F(ObjectStore, NamesFromTheModelStayNames)
{
    // A quote, a semicolon and an SQL keyword in names, which break the statements unless each
    // name is quoted wherever it is used: when the table is made, written and read.
    const VLObjectModel odd(1,
        {{.name = "Odd \"Entity\"; DROP TABLE x", .attributes = {{"select", Type::Text}, {"we\"ird", Type::Integer}}}});
    {
        auto context = openContext(odd);
        VLStoredObject *object = context->insertNewObject(odd.entityNames().first());
        object->setValue(QStringLiteral("select"), QStringLiteral("from"));
        object->setValue(QStringLiteral("we\"ird"), 4);
        ASSERT_TRUE(context->save());
    }
    auto reader = openContext(odd);
    const QList<VLStoredObject *> objects = all(*reader, odd.entityNames().first());
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects.first()->value(QStringLiteral("select")), QStringLiteral("from"));
    EXPECT_EQ(objects.first()->value(QStringLiteral("we\"ird")), 4LL);
    // A quote inside a name is written twice and the whole is put in quotes: a"b becomes "a""b".
    EXPECT_EQ(VLSqliteDatabase::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST_F(ObjectStore, ASecondContextSeesWhatTheFirstSaved)
{
    auto first = openContext();
    auto second = openContext();
    first->insertNewObject(QStringLiteral("Person"))->setValue(QStringLiteral("name"), QStringLiteral("Ann"));
    // Objects that are not saved belong to their context alone. This fetch also comes back empty
    // before the save, and the next one must not repeat that answer from memory.
    EXPECT_TRUE(all(*second, QStringLiteral("Person")).isEmpty());
    ASSERT_TRUE(first->save());
    const QList<VLStoredObject *> people = all(*second, QStringLiteral("Person"));
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people.first()->value(QStringLiteral("name")), QStringLiteral("Ann"));

    people.first()->setValue(QStringLiteral("name"), QStringLiteral("Bea"));
    // The second context updates a row that the first one inserted, so the row number it read has
    // to be good for writing too.
    ASSERT_TRUE(second->save());
    EXPECT_EQ(
        all(*openContext(), QStringLiteral("Person")).first()->value(QStringLiteral("name")), QStringLiteral("Bea"));
}

// Letting go of spare room after a large read changes nothing the context does next.
TEST_F(ObjectStore, AContextThatLetGoOfItsSpareMemoryReadsAndSavesAsBefore)
{
    {
        auto writer = openContext();
        for (int index = 0; index < 300; ++index)
            writer->insertNewObject(QStringLiteral("Person"))->setValue(QStringLiteral("name"), QString::number(index));
        ASSERT_TRUE(writer->save());
    }
    auto context = openContext();
    const QList<VLStoredObject *> people = all(*context, QStringLiteral("Person"));
    ASSERT_EQ(people.size(), 300);
    context->releaseSpareMemory();
    // Pointers handed out before the release have to stay good, and the fetch below has to give
    // the same objects in the same order, not new ones.
    EXPECT_EQ(people.at(7)->value(QStringLiteral("name")), QStringLiteral("7"));
    EXPECT_EQ(all(*context, QStringLiteral("Person")), people);
    // One update and one insert after the release: 300 + 1 = 301 rows, with both texts among them.
    people.at(7)->setValue(QStringLiteral("name"), QStringLiteral("seven"));
    context->insertNewObject(QStringLiteral("Person"))->setValue(QStringLiteral("name"), QStringLiteral("new"));
    ASSERT_TRUE(context->save());
    auto again = openContext();
    QStringList names;
    for (VLStoredObject *person : all(*again, QStringLiteral("Person")))
        names << person->value(QStringLiteral("name")).toString();
    EXPECT_EQ(names.size(), 301);
    EXPECT_TRUE(names.contains(QStringLiteral("seven")));
    EXPECT_TRUE(names.contains(QStringLiteral("new")));
}

TEST_F(ObjectStore, WithoutAStoreOnlyNewObjectsAreFound)
{
    // No store is opened, so the fetch has the context's own objects and nothing else to answer
    // from. The save fails with a message and leaves the record inserted, so it could still be
    // saved later.
    VLObjectContext context(testModel());
    VLStoredObject *record = context.insertNewObject(QStringLiteral("Record"));
    EXPECT_EQ(context.fetch({QStringLiteral("Record")}), QList<VLStoredObject *> {record});
    QString error;
    EXPECT_FALSE(context.save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(record->isInserted());
}

TEST(ObjectModel, ChildrenInheritPropertiesAndClass)
{
    const VLEntityDescription *smart = testModel().entity(QStringLiteral("SmartShelf"));
    ASSERT_NE(smart, nullptr);
    EXPECT_TRUE(testModel().isValid()) << testModel().problems().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(smart->isKindOf(QStringLiteral("Shelf")));
    EXPECT_NE(smart->attribute(QStringLiteral("order")), nullptr);
    EXPECT_NE(smart->attribute(QStringLiteral("rule")), nullptr);
    // Properties go from parent to child and not back: Shelf does not have the rule of SmartShelf.
    EXPECT_EQ(testModel().entity(QStringLiteral("Shelf"))->attribute(QStringLiteral("rule")), nullptr);
    // Shelf itself and SmartShelf. A parent that is not abstract counts among its own concrete
    // entities, which is why a fetch of Shelf finds both kinds.
    EXPECT_EQ(testModel().concreteEntities(QStringLiteral("Shelf")).size(), 2);
    // Person's own definition says nothing of toRoles; the inverse comes from Role's relationship
    // and remembers Role as the entity to look in.
    const VLInverseDescription *inverse
        = testModel().entity(QStringLiteral("Person"))->inverse(QStringLiteral("toRoles"));
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->source, QStringLiteral("Role"));
    // The object lives until the end of the full expression, long enough for the cast and the
    // comparison; its pointer must not be kept beyond that.
    EXPECT_NE(dynamic_cast<Person *>(testModel().entity(QStringLiteral("Person"))->makeObject().get()), nullptr);
}

TEST(ObjectModel, ReportsUnsoundTables)
{
    struct Case
    {
        const char *what;
        QList<VLEntityDefinition> entities;
    };
    // Each model has one thing wrong, so a case that passes as valid points to the rule that was
    // not applied. A link is stored as a bare row number, so its destination has to be a single
    // entity that has rows: an abstract one or one with children is refused. _pk is the column of
    // the row number and so cannot be an attribute.
    const Case cases[] = {
        {"unknown parent", {{.name = "A", .parent = "Missing"}}},
        {"entity twice", {{.name = "A"}, {.name = "A"}}},
        {"parent cycle", {{.name = "A", .parent = "B"}, {.name = "B", .parent = "A"}}},
        {"inherited property again",
            {{.name = "A", .attributes = {{"x", Type::Text}}},
                {.name = "B", .parent = "A", .attributes = {{"x", Type::Integer}}}}},
        {"unknown destination", {{.name = "A", .relationships = {{"toB", "B", {}}}}}},
        {"abstract destination",
            {{.name = "A", .relationships = {{"toB", "B", {}}}}, {.name = "B", .isAbstract = true}}},
        {"destination with children",
            {{.name = "A", .relationships = {{"toB", "B", {}}}}, {.name = "B"}, {.name = "C", .parent = "B"}}},
        {"inverse clashes",
            {{.name = "A", .relationships = {{"toB", "B", "name"}}},
                {.name = "B", .attributes = {{"name", Type::Text}}}}},
        {"primary key name", {{.name = "A", .attributes = {{"_pk", Type::Integer}}}}},
        {"metadata table name", {{.name = "StoreMetadata"}}},
        {"empty property name", {{.name = "A", .attributes = {{"", Type::Text}}}}},
    };
    for (const Case &example : cases) {
        SCOPED_TRACE(example.what);
        const VLObjectModel model(1, example.entities);
        EXPECT_FALSE(model.isValid());
    }
    QTemporaryDir folder;
    // Built from the first case, whose parent is called "Missing", the word looked for in the
    // error below. If the cases are reordered, this index has to follow.
    const VLObjectModel broken(1, cases[0].entities);
    VLObjectContext context(broken);
    QString error;
    EXPECT_FALSE(context.openStore(folder.filePath(QStringLiteral("data.sql")), &error));
    // The model's problem has to reach the caller of openStore by name, rather than as a failure
    // of some SQL statement later on.
    EXPECT_TRUE(error.contains(QStringLiteral("Missing"))) << error.toStdString();
}

TEST(ObjectId, TextFormRoundTrips)
{
    const VLObjectId id {QStringLiteral("VLPriceLocale"), 12};
    // The text is the scheme, the entity's name and the letter p with the row number.
    EXPECT_EQ(id.uriRepresentation(), QStringLiteral("x-vellumo-store:///VLPriceLocale/p12"));
    EXPECT_EQ(VLObjectId::fromUriRepresentation(id.uriRepresentation()), id);
    // Nothing at all, no row part, a row part without digits, a negative row and another scheme.
    // Each gives a temporary id, which stands for no saved row, instead of a half-read one.
    for (const char *bad : {"", "x-vellumo-store:///VLPriceLocale", "x-vellumo-store:///VLPriceLocale/p",
             "x-vellumo-store:///VLPriceLocale/p-3", "http://example.org/VLPriceLocale/p12"})
        EXPECT_TRUE(VLObjectId::fromUriRepresentation(QString::fromLatin1(bad)).isTemporary()) << bad;
    // An id that names no row has no text form, so a temporary id cannot be written down and read
    // back as a lasting one.
    EXPECT_TRUE(VLObjectId {}.uriRepresentation().isEmpty());
}

} // namespace
