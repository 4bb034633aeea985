#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "foundation/VLParallelRuns.h"

// Many new files of a folder that stays private until it is complete, written on a few threads at
// once: making a file is most of the time of a small one, and the system makes several at a time.
// None has a safe save of its own, since a failed folder is removed whole.
namespace VLFileBatch {

// The first entry, in order, that save(index) gave a reason for, or none.
struct Failure
{
    qsizetype index = -1;
    QString reason;
    explicit operator bool() const { return index >= 0; }
};

// Calls save(index) for each of `count` entries, on up to `threads` threads counting this one,
// until one fails (entries after it may then be left untried); save answers the reason an entry
// failed or nothing, and must be safe on any thread. This thread does `beside` first, while the
// others begin.
Failure saveAll(qsizetype count, const std::function<QString(qsizetype index)> &save,
    const std::function<void()> &beside = {}, std::size_t threads = VLParallelRuns::defaultThreads);

// Writes the data into a new file at the path, flushed; the reason it failed or nothing.
QString saved(const QString &path, const QByteArray &data);

} // namespace VLFileBatch
