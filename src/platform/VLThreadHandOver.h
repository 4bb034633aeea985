#pragma once

#include <QMetaObject>
#include <QObject>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#endif

// Work one thread hands to another through Qt: its event queue, its thread pool. Qt orders the
// hand-over with locks of its own, which ThreadSanitizer does not see (Qt is not built for it), so
// it would take the receiving thread's first look at what the sender made for it for a race. These
// tell it of the ordering Qt really gives; outside that build they do nothing.
namespace VLThreadHandOver {

// On the sending thread, after it has written all it hands over and before Qt carries it.
inline void release([[maybe_unused]] void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(token);
#endif
}

// On the receiving thread, before it reads anything handed over under the same token.
inline void acquire([[maybe_unused]] void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(token);
#endif
}

#if defined(__SANITIZE_THREAD__)
// The work as Qt keeps it until the receiving thread runs it. Qt moves it into the event's slot
// object last of all it writes there, so the move releases on the address where the work then
// stays, and running it acquires there. Qt drops the work on whichever thread lets go of it last,
// which may be the sender's after the run, or the receiver's unrun: running it releases again, and
// dropping it acquires.
template <typename Work> class Carried
{
public:
    explicit Carried(Work work)
        : m_work(std::move(work))
    {
    }
    Carried(Carried &&other)
        : m_work(std::move(other.m_work))
    {
        release(this);
    }
    Carried(const Carried &) = delete;
    Carried &operator=(const Carried &) = delete;
    Carried &operator=(Carried &&) = delete;
    ~Carried() { acquire(this); }

    void operator()()
    {
        acquire(this);
        m_work();
        release(this);
    }

private:
    Work m_work;
};
#endif

// Runs work later on the context's thread, from its event loop, if the context still exists then.
// May be called from any thread.
template <typename Work> void post(QObject *context, Work work)
{
#if defined(__SANITIZE_THREAD__)
    QMetaObject::invokeMethod(context, Carried<Work>(std::move(work)), Qt::QueuedConnection);
#else
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
#endif
}

} // namespace VLThreadHandOver
