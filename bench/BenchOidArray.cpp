// The stored form of a list of 100,000 oids, written by our own writer and, as the baseline, by
// libplist's (the writer it replaces), in the same run. Prints the best time of each and the ratio.
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "model/VLOid.h"
#include "model/VLOidArray.h"
#include "platform/VLPropertyList.h"

namespace {

// The processor time of this thread, so that a busy machine taking the processor away between
// two readings does not count.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double bestSeconds(int rounds, const std::function<QByteArray()> &write, qsizetype &size)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const double start = threadSeconds();
        const QByteArray data = write();
        best = std::min(best, threadSeconds() - start);
        size = data.size();
    }
    return best;
}

} // namespace

int main()
{
    constexpr int oidCount = 100000;
    constexpr int rounds = 40;
    QStringList oids;
    for (int index = 0; index < oidCount; ++index)
        oids.append(VLOid::uuid());

    qsizetype ourSize = 0;
    qsizetype baselineSize = 0;
    const double ours = bestSeconds(
        rounds, [&] { return VLOidArray::toData(oids); }, ourSize);
    const double baseline = bestSeconds(
        rounds,
        [&] {
            return VLPropertyList::toData(QVariantList(oids.cbegin(), oids.cend()), VLPropertyList::Format::Binary);
        },
        baselineSize);

    std::printf("%d oids, best processor time of %d rounds\n", oidCount, rounds);
    std::printf("  libplist writer (baseline): %8.3f ms, %lld bytes\n", baseline * 1000, qlonglong(baselineSize));
    std::printf("  our writer:                 %8.3f ms, %lld bytes\n", ours * 1000, qlonglong(ourSize));
    std::printf("  ratio: %.1f times faster\n", baseline / ours);
    return 0;
}
