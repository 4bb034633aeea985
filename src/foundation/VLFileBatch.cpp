#include "foundation/VLFileBatch.h"

#include <QFile>
#include <algorithm>
#include <vector>

#include "foundation/VLParallelRuns.h"

VLFileBatch::Failure VLFileBatch::saveAll(qsizetype count, const std::function<QString(qsizetype index)> &save)
{
    std::vector<QString> reasons(static_cast<std::size_t>(std::max<qsizetype>(count, 0)));
    // Runs of a few files each, so that a slow file holds up little.
    constexpr std::size_t filesPerRun = 8;
    VLParallelRuns::run(reasons.size(), VLParallelRuns::runsFor(reasons.size(), filesPerRun),
        [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t index = begin; index < end; ++index)
                reasons[index] = save(qsizetype(index));
        });
    for (std::size_t index = 0; index < reasons.size(); ++index) {
        if (!reasons[index].isEmpty())
            return {qsizetype(index), reasons[index]};
    }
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
