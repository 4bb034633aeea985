#include <QVariant>
#include <gtest/gtest.h>

#include "ValueItem.h"
#include "document/VLKeyReader.h"
#include "model/VLBook.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"

namespace {

// One reader over objects of several classes in turn gives what each object's value() gives: keys
// with a getter of the class, stored keys, keys the class only writes, and keys nobody knows.
TEST(KeyReader, ReadsEachObjectAsItsValueDoes)
{
    VLManagedObjectContext context;
    auto *hobbit = context.insertNewObject<VLBook>(QStringLiteral("VLBook"));
    hobbit->setValue(QStringLiteral("title"), QStringLiteral("The Hobbit"));
    hobbit->updateTitleWithoutLeadingArticle();
    hobbit->setKeywords({QStringLiteral("fantasy"), QStringLiteral("dragons")});
    hobbit->setValue(QStringLiteral("genre"), QStringLiteral("Fiction"));
    auto *dune = context.insertNewObject<VLBook>(QStringLiteral("VLBook"));
    dune->setValue(QStringLiteral("title"), QStringLiteral("Dune"));
    auto *list = context.insertNewObject<VLList>(VLList::entityName);
    list->setValue(VLList::nameKey, QStringLiteral("Read"));
    const ValueItem given({{"genre", "Poetry"}, {"year", 1922}});
    const QList<const VLStoredObject *> objects {hobbit, list, &given, dune, hobbit, &given};

    const QStringList keys {QStringLiteral("title"), QStringLiteral("titleWithoutLeadingArticle"),
        QStringLiteral("keywords"), QStringLiteral("genre"), QStringLiteral("year"), VLList::nameKey,
        QStringLiteral("authorsWithTypesByLastNameFirstName"), QStringLiteral("noSuchKey")};
    for (const QString &key : keys) {
        VLKeyReader reader(key);
        for (qsizetype index = 0; index < objects.size(); ++index)
            EXPECT_EQ(reader.valueOf(*objects.at(index)), objects.at(index)->value(key))
                << key.toStdString() << " of object " << index;
    }
}

} // namespace
