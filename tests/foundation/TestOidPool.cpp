/*
 * Checks that VLOidPool keeps one copy of the characters of each pooled text. Equal strings would
 * not prove that, so the tests compare constData() pointers. Texts enter through the static text()
 * or through a Session, and both must lead to the same copy, on whichever thread they are called.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <thread>
#include <vector>

#include "foundation/VLOidPool.h"

namespace {

const QString oid = QStringLiteral("0b7f3c2e-5a41-4d6e-9c1a-2f3e4d5c6b7a");

TEST(OidPool, AnOidIsKeptOnceWhateverItsForm)
{
    const QString first = VLOidPool::text(oid);
    const QByteArray latin1 = oid.toLatin1();
    const QString fromLatin1 = VLOidPool::Session().text(QLatin1StringView(latin1));
    // Built from pointer and size to force a separate buffer; a plain copy of the QString would
    // share its characters anyway and prove nothing.
    const QString again = VLOidPool::text(QString(oid.constData(), oid.size()));
    for (const QString &text : {first, fromLatin1, again}) {
        EXPECT_EQ(text, oid);
        EXPECT_EQ(text.constData(), first.constData());
    }
    // Readers that expect a null after the characters find one.
    EXPECT_EQ(first.constData()[first.size()], QChar(u'\0'));
    EXPECT_NE(VLOidPool::text(QStringLiteral("another oid")).constData(), first.constData());
}

// A pooled text outlives every list that held it, and changing a copy leaves the pool alone.
TEST(OidPool, APooledTextStaysValidAndUnchanged)
{
    // A bare pointer that keeps nothing alive: once the list is gone, only the pool's own hold
    // makes reading it valid.
    const QChar *kept = nullptr;
    {
        QStringList texts;
        for (int index = 0; index < 1000; ++index)
            texts.append(VLOidPool::text(QStringLiteral("listed %1").arg(index)));
        kept = texts.first().constData();
        QString changed = texts.first();
        // Writing through the non-const operator[] detaches the string first, so the change lands
        // in a private buffer.
        changed[0] = u'L';
        EXPECT_EQ(changed, QStringLiteral("Listed 0"));
    }
    EXPECT_EQ(QStringView(kept, 8), QStringLiteral("listed 0"));
    EXPECT_EQ(VLOidPool::text(QStringLiteral("listed 0")).constData(), kept);
}

TEST(OidPool, EmptyAndOverlongTextsAreOrdinaryTexts)
{
    struct Case
    {
        QString text;
        bool pooled;
    };
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral(""), false},
        {QString(VLOidPool::longestPooled, u'x'), true},
        {QString(VLOidPool::longestPooled + 1, u'x'), false},
    };
    for (const Case &each : cases) {
        const QString first = VLOidPool::text(each.text);
        const QString second = VLOidPool::text(each.text);
        EXPECT_EQ(first, each.text) << each.text.size();
        // A null text must stay null, not merely empty.
        EXPECT_EQ(first.isNull(), each.text.isNull()) << each.text.size();
        if (each.pooled) {
            EXPECT_EQ(first.constData(), second.constData());
        } else if (!each.text.isEmpty()) {
            // Overlong texts get a new buffer on each call. Empty ones are left out because Qt may
            // give them all one static buffer.
            EXPECT_NE(first.constData(), second.constData());
        }
    }
}

// Libraries load on several threads at once; each oid still ends up kept once.
TEST(OidPool, ThreadsPoolingTheSameOidsGetTheSameTexts)
{
    constexpr int threadCount = 4;
    constexpr int oidCount = 5000;
    // Sized before the threads start, so each appends to a list of its own and the vector never
    // moves.
    std::vector<QStringList> pooled(threadCount);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        // The number is captured by value, as the loop variable changes while the threads run.
        threads.emplace_back([thread, &pooled] {
            VLOidPool::Session session;
            for (int index = 0; index < oidCount; ++index)
                pooled[std::size_t(thread)].append(session.text(QStringLiteral("shared oid %1").arg(index)));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int index = 0; index < oidCount; ++index) {
        EXPECT_EQ(pooled[0].at(index), QStringLiteral("shared oid %1").arg(index));
        // Stops at the first mismatch, which could otherwise repeat up to 15,000 times.
        for (int thread = 1; thread < threadCount; ++thread)
            ASSERT_EQ(pooled[std::size_t(thread)].at(index).constData(), pooled[0].at(index).constData());
    }
}

} // namespace
