#include "foundation/VLOidPool.h"

#include <QHashFunctions>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The pool's texts lie one after another in large blocks that are never freed, each with its
// length in the unit before it and a null after it (for readers that expect one). A flat table of
// pointers to them, at most half full, finds a text by its hash.
class Pool
{
public:
    std::mutex mutex;

    QString text(QStringView oid)
    {
        if (std::size_t(m_count + 1) * 2 > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = qHash(oid) & mask;; slot = (slot + 1) & mask) {
            const char16_t *held = m_slots[slot];
            if (!held) {
                held = kept(oid);
                m_slots[slot] = held;
                ++m_count;
                return QString::fromRawData(reinterpret_cast<const QChar *>(held), oid.size());
            }
            if (QStringView(held, held[-1]) == oid)
                return QString::fromRawData(reinterpret_cast<const QChar *>(held), oid.size());
        }
    }

private:
    static constexpr qsizetype blockUnits = 32 * 1024;

    const char16_t *kept(QStringView oid)
    {
        const qsizetype units = oid.size() + 2;
        if (m_blocks.empty() || m_used + units > blockUnits) {
            m_blocks.push_back(std::make_unique<char16_t[]>(blockUnits));
            m_used = 0;
        }
        char16_t *start = m_blocks.back().get() + m_used;
        start[0] = char16_t(oid.size());
        std::copy(oid.utf16(), oid.utf16() + oid.size(), start + 1);
        start[oid.size() + 1] = 0;
        m_used += units;
        return start + 1;
    }

    void grow()
    {
        std::vector<const char16_t *> slots(std::max<std::size_t>(m_slots.size() * 2, 1024), nullptr);
        const std::size_t mask = slots.size() - 1;
        for (const char16_t *held : m_slots) {
            if (!held)
                continue;
            std::size_t slot = qHash(QStringView(held, held[-1])) & mask;
            while (slots[slot])
                slot = (slot + 1) & mask;
            slots[slot] = held;
        }
        m_slots = std::move(slots);
    }

    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    qsizetype m_used = 0;
    std::vector<const char16_t *> m_slots;
    qsizetype m_count = 0;
};

Pool &pool()
{
    // Never destroyed: texts taken from it may be held until the very end of the program.
    static Pool *const shared = new Pool;
    return *shared;
}

} // namespace

VLOidPool::Session::Session()
    : m_lock(pool().mutex)
{
}

QString VLOidPool::Session::text(QStringView oid)
{
    if (oid.isEmpty() || oid.size() > longestPooled)
        return oid.toString();
    return pool().text(oid);
}

QString VLOidPool::Session::text(QLatin1StringView oid)
{
    if (oid.isEmpty() || oid.size() > longestPooled)
        return QString(oid);
    char16_t units[longestPooled];
    for (qsizetype index = 0; index < oid.size(); ++index)
        units[index] = char16_t(uchar(oid.data()[index]));
    return pool().text(QStringView(units, oid.size()));
}
