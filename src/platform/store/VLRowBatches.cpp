/*
 * A bounded queue between two threads, in which the wait for room and the wait for a batch share
 * one condition variable.
 */
#include "platform/store/VLRowBatches.h"

void VLRowBatches::put(Batch batch)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_ready.size() < batchesAhead; });
    m_ready.push_back(std::move(batch));
    lock.unlock();
    m_changed.notify_all();
}

void VLRowBatches::finish()
{
    {
        const std::lock_guard lock(m_lock);
        m_finished = true;
    }
    m_changed.notify_all();
}

std::optional<VLRowBatches::Batch> VLRowBatches::take()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return !m_ready.empty() || m_finished; });
    // The wait ends on a batch or on the finish, so empty here means finished; batches still
    // queued are handed out first.
    if (m_ready.empty())
        return std::nullopt;
    Batch batch = std::move(m_ready.front());
    m_ready.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return batch;
}
