#include "foundation/VLFileBatch.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <vector>

#include "foundation/VLParallelRuns.h"

VLFileBatch::Failure VLFileBatch::saveAll(qsizetype count, const std::function<QString(qsizetype index)> &save,
    const std::function<void()> &beside, std::size_t threads)
{
    const std::size_t entries = std::size_t(std::max<qsizetype>(count, 0));
    std::vector<QString> reasons(entries);
    // Runs of a few files each, taken by whichever thread is free, so that a slow file or a thread
    // the system runs late holds up little.
    constexpr std::size_t filesPerRun = 8;
    // Once an entry failed, those after it are not tried: the failure reported is the first in
    // order, and a full disk need not be tried a thousand times more.
    std::atomic<std::size_t> firstFailed = entries;
    VLParallelRuns::run(
        entries, std::max<std::size_t>(entries / filesPerRun, 1),
        [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t index = begin; index < end && index < firstFailed; ++index) {
                reasons[index] = save(qsizetype(index));
                if (reasons[index].isEmpty())
                    continue;
                for (std::size_t known = firstFailed; index < known;)
                    firstFailed.compare_exchange_weak(known, index);
            }
        },
        threads, beside);
    if (firstFailed < entries)
        return {qsizetype(firstFailed), reasons[firstFailed]};
    return {};
}

QString VLFileBatch::saved(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // The flush, not the close, reports a full disk.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush())
        return file.errorString();
    return {};
}
