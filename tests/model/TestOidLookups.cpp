#include <QHash>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "LibraryFixture.h"
#include "model/VLManagedObject.h"
#include "model/VLOid.h"

// Finding objects by oid must answer exactly what the oid dictionary holds, whatever registered or
// unregistered what and however often the same entity is asked: every answer here is checked
// against the dictionary.

namespace {

const QString keyword = QStringLiteral("VLKeyword");
const QString author = QStringLiteral("VLAuthor");

class OidLookups : public ::testing::Test
{
protected:
    // A new keyword with the oid given, or a new random one.
    VLManagedObject *makeKeyword(const QString &oid = {})
    {
        auto *object = library.context->insertNewObject<VLManagedObject>(keyword);
        if (!oid.isNull())
            object->setValue(VLManagedObject::oidKey, oid);
        made << object;
        asked << object->oid();
        return object;
    }

    // Each oid ever made and some that never were, each asked alone and all at once, a few times
    // over (so that whatever is made from the look-ups is used too), against the dictionary's answers.
    void expectDictionaryAnswers(const QString &entity, const std::string &step) const
    {
        const VLManagedObjectContext &context = *library.context;
        const QHash<QString, VLManagedObject *> entry = context.oidObjectDictionary().value(entity);
        QStringList oids = asked;
        oids << entry.keys();
        QList<VLManagedObject *> expected;
        for (const QString &oid : std::as_const(oids)) {
            if (VLManagedObject *object = oid.isEmpty() ? nullptr : entry.value(oid, nullptr))
                expected << object;
        }
        for (int round = 0; round < 3; ++round) {
            for (const QString &oid : std::as_const(oids)) {
                EXPECT_EQ(context.objectForEntity(entity, oid), oid.isEmpty() ? nullptr : entry.value(oid, nullptr))
                    << step << " " << entity.toStdString() << " \"" << oid.toStdString() << "\"";
            }
            // As vectors: QList's own comparison of two empty lists reads a null data pointer.
            const QList<VLManagedObject *> found = context.objectsForEntity(entity, oids);
            EXPECT_EQ(std::vector(found.cbegin(), found.cend()), std::vector(expected.cbegin(), expected.cend()))
                << step << " " << entity.toStdString();
        }
    }

    LibraryFixture library;
    QList<VLManagedObject *> made;
    // The oids asked besides the dictionary's own: every one made, and some that never were.
    QStringList asked;
};

TEST_F(OidLookups, AnswerWhatTheDictionaryHoldsThroughEveryChange)
{
    VLManagedObjectContext &context = *library.context;
    for (int index = 0; index < 40; ++index)
        makeKeyword();
    const QString first = made.first()->oid();
    // Texts of other forms: upper case, an older library's oid, a near-UUID, a one-letter name.
    makeKeyword(first.toUpper());
    makeKeyword(QStringLiteral("A1B2C3-OLD"));
    makeKeyword(QStringLiteral("0123456g-89ab-cdef-0123-456789abcdef"));
    makeKeyword(QStringLiteral("x"));
    const QString unmatchedUpper = made.at(1)->oid().toUpper();
    asked << unmatchedUpper << QString() << QStringLiteral("") << VLOid::uuid() << QStringLiteral("no such")
          << made.at(2)->oid() << first.left(35) << first + QLatin1Char('0');
    // The same oid as a keyword's, under another entity.
    auto *namesake = context.insertNewObject<VLManagedObject>(author);
    namesake->setValue(VLManagedObject::oidKey, made.at(3)->oid());

    struct Step
    {
        std::string name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"loaded",
            [&] {
                context.updateOidObjectDictionaryWithObjects({made.cbegin(), made.cend()}, keyword);
                context.updateOidObjectDictionaryWithObjects({namesake}, author);
            }},
        {"registered",
            [&] {
                context.registerObject(keyword, makeKeyword());
                context.registerObject(keyword, makeKeyword(QStringLiteral("Registered-Later")));
            }},
        {"registered again under the same oid",
            [&] {
                context.registerObject(keyword, makeKeyword(made.at(4)->oid()));
                context.registerObject(keyword, makeKeyword(QStringLiteral("x")));
                context.registerObject(keyword, made.at(5));
            }},
        {"an upper-case twin registered", [&] { context.registerObject(keyword, makeKeyword(unmatchedUpper)); }},
        {"unregistered",
            [&] {
                EXPECT_EQ(context.unregisterObject(keyword, made.at(7)->oid()), made.at(7));
                EXPECT_NE(context.unregisterObject(keyword, QStringLiteral("A1B2C3-OLD")), nullptr);
                EXPECT_NE(context.unregisterObject(keyword, unmatchedUpper), nullptr);
                // Neither an oid of another form nor one never registered takes anything out.
                EXPECT_EQ(context.unregisterObject(keyword, made.at(2)->oid().toUpper()), nullptr);
                EXPECT_EQ(context.unregisterObject(keyword, VLOid::uuid()), nullptr);
                EXPECT_EQ(context.unregisterObject(QStringLiteral("VLNoSuchEntity"), first), nullptr);
            }},
        {"registered after unregistering", [&] { context.registerObject(keyword, makeKeyword(made.at(7)->oid())); }},
        {"many registered, every other one unregistered",
            [&] {
                const qsizetype start = made.size();
                for (int index = 0; index < 300; ++index)
                    context.registerObject(keyword, makeKeyword());
                for (qsizetype index = start; index < made.size(); index += 2)
                    context.unregisterObject(keyword, made.at(index)->oid());
            }},
        {"loaded again with fewer",
            [&] {
                context.updateOidObjectDictionaryWithObjects({made.cbegin() + 10, made.cbegin() + 20}, keyword);
            }},
        {"registered after loading again", [&] { context.registerObject(keyword, makeKeyword(first)); }},
        {"every object unregistered",
            [&] {
                for (const QString &oid : context.oidObjectDictionary().value(keyword).keys())
                    context.unregisterObject(keyword, oid);
            }},
        {"registered into an emptied entry", [&] { context.registerObject(keyword, makeKeyword()); }},
    };
    for (const Step &step : steps) {
        step.change();
        expectDictionaryAnswers(keyword, step.name);
        expectDictionaryAnswers(author, step.name);
    }
}

TEST_F(OidLookups, NothingForAnEntityWithoutAnEntryOrWithoutAName)
{
    VLManagedObjectContext &context = *library.context;
    VLManagedObject *object = makeKeyword();
    context.registerObject(keyword, object);
    EXPECT_EQ(context.objectForEntity(keyword, object->oid()), object);
    EXPECT_EQ(context.objectForEntity(QStringLiteral("VLNoSuchEntity"), object->oid()), nullptr);
    EXPECT_EQ(context.objectForEntity(QString(), object->oid()), nullptr);
    EXPECT_TRUE(context.objectsForEntity(QStringLiteral("VLNoSuchEntity"), {object->oid()}).isEmpty());
    EXPECT_TRUE(context.objectsForEntity(QString(), {object->oid()}).isEmpty());
    // An object without an oid is registered under the empty text, which finds nothing.
    auto *unnamed = context.insertNewObject<VLManagedObject>(keyword);
    unnamed->setValue(VLManagedObject::oidKey, QString());
    context.registerObject(keyword, unnamed);
    EXPECT_EQ(context.objectForEntity(keyword, QString()), nullptr);
    EXPECT_TRUE(context.objectsForEntity(keyword, {QString(), QStringLiteral("")}).isEmpty());
}

} // namespace
