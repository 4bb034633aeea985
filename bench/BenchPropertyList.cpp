/*
 * Times encoding a list of small maps to binary property-list bytes and decoding it again, as one
 * figure per list size.
 */
#include <QVariant>
#include <benchmark/benchmark.h>

#include "platform/VLPropertyList.h"

// Layouts and shared-library exports are written as property lists of a few thousand entries.
static void BM_PropertyListBinaryRoundTrip(benchmark::State &state)
{
    // Built before the timed loop, so that making the entries is not measured.
    QVariantList items;
    for (int index = 0; index < state.range(0); ++index) {
        items.append(QVariantMap{{QStringLiteral("title"), QStringLiteral("Title %1").arg(index)},
                                 {QStringLiteral("year"), qlonglong(1900 + index % 120)},
                                 {QStringLiteral("price"), index * 0.25}});
    }
    for (auto _ : state) {
        const QByteArray data = VLPropertyList::toData(items, VLPropertyList::Format::Binary);
        // Keeps the compiler from dropping the decoded result as unused.
        benchmark::DoNotOptimize(VLPropertyList::fromData(data));
    }
}
BENCHMARK(BM_PropertyListBinaryRoundTrip)->Arg(100)->Arg(5000);
