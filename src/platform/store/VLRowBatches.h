#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/store/VLObjectStore.h"

// Rows handed from the thread that reads them to the one that visits them, a batch at a time and
// only a few batches ahead, so that a large table does not wait in memory as a whole.
class VLRowBatches
{
public:
    using Batch = std::vector<VLObjectStore::Row>;

    static constexpr int batchesAhead = 8;

    // Reading side: waits while the visiting side is that many batches behind.
    void put(Batch batch);
    // Reading side: there will be no more batches.
    void finish();

    // Visiting side: the next batch, waiting for it; nothing once the reading side has finished
    // and every batch was taken.
    std::optional<Batch> take();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Batch> m_ready;
    bool m_finished = false;
};
