/*
 * Checks that the factory makes fetchers just for names that have a maker, and a new one on each
 * call. Registrations are shared by the whole program, so the test uses a name of its own and
 * unregisters it at the end.
 */
#include <gtest/gtest.h>

#include "model/VLFetcherFactory.h"

namespace {

// Reports the key it was built with, which shows which maker produced it.
class KeyFetcher : public VLSiteFetcher
{
public:
    explicit KeyFetcher(QString key)
        : m_key(std::move(key))
    {
    }
    QStringList fetchableKeys() const override { return {m_key}; }

private:
    QString m_key;
};

VLFetcherFactory::Maker makerOf(const QString &key)
{
    // The key is captured by value because the maker outlives this call.
    return [key] { return std::make_unique<KeyFetcher>(key); };
}

TEST(FetcherFactory, MakesANewFetcherOfARegisteredClassOnly)
{
    const QString name = QStringLiteral("VLFetcherTestOnly");
    EXPECT_FALSE(VLFetcherFactory::hasClass(name));
    EXPECT_EQ(VLFetcherFactory::create(name), nullptr);

    const quint64 before = VLFetcherFactory::generation();
    VLFetcherFactory::registerClass(name, makerOf(QStringLiteral("title")));
    EXPECT_GT(VLFetcherFactory::generation(), before);
    const auto first = VLFetcherFactory::create(name);
    const auto second = VLFetcherFactory::create(name);
    ASSERT_NE(first, nullptr);
    // Both are still alive, so different addresses mean different objects.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->fetchableKeys(), QStringList({"title"}));
    EXPECT_EQ(first->order(), 0);

    // A later registration of the name replaces the maker; a missing maker changes nothing.
    VLFetcherFactory::registerClass(name, makerOf(QStringLiteral("isbn")));
    VLFetcherFactory::registerClass(name, nullptr);
    EXPECT_EQ(VLFetcherFactory::create(name)->fetchableKeys(), QStringList({"isbn"}));

    VLFetcherFactory::unregisterClass(name);
    EXPECT_FALSE(VLFetcherFactory::hasClass(name));
    EXPECT_EQ(VLFetcherFactory::create(name), nullptr);
}

} // namespace
