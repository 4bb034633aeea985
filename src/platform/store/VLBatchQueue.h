#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

// Batches of work handed from one thread to another in order, only a few batches ahead, so that
// a large table does not wait in memory as a whole.
template <class Batch> class VLBatchQueue
{
public:
    static constexpr std::size_t batchesAhead = 8;

    // Giving side: waits while the taking side is that many batches behind.
    void put(Batch batch)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_ready.size() < batchesAhead; });
        m_ready.push_back(std::move(batch));
        lock.unlock();
        m_changed.notify_all();
    }

    // Giving side: there will be no more batches.
    void finish()
    {
        {
            const std::lock_guard lock(m_lock);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    // Taking side: the next batch, waiting for it; nothing once the giving side has finished and
    // every batch was taken.
    std::optional<Batch> take()
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_finished; });
        if (m_ready.empty())
            return std::nullopt;
        Batch batch = std::move(m_ready.front());
        m_ready.pop_front();
        lock.unlock();
        m_changed.notify_all();
        return batch;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Batch> m_ready;
    bool m_finished = false;
};
