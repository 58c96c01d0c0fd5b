// The connection's API mutex. Recursive, as API functions call one another. Every d4skip of
// a walk takes it, and nearly every connection is only ever used by one thread, so the lock
// is biased: the first thread to take it enters and leaves with plain stores, no atomic
// read-modify-write. When another thread wants it, the bias is revoked for good (a
// process-wide memory barrier, then a wait until the biased thread is outside) and from
// then on every thread takes the futex word: one compare-and-swap and one exchange, a
// kernel wait only when contended. A thread already inside enters again with no atomic
// operation at all.
//
// The biased thread's entry is the store of `inside` followed by the load of `revoked`
// with only a compiler barrier between them; the revoker stores `revoked`, runs
// membarrier() (a full barrier on every running thread of the process) and loads
// `inside`. So either the biased thread sees the revocation and takes the futex word, or
// the revoker sees it inside and waits until it leaves. Where membarrier is refused no
// bias is ever given.
#pragma once

#include <atomic>
#include <cstdint>

namespace xbase {

class ApiMutex {
public:
    void lock() {
        const uintptr_t self = selfId();
        // Only this thread ever stores its own id, so seeing it means it holds the lock.
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_depth;
            return;
        }
        if (m_bias.load(std::memory_order_relaxed) == self) {
            m_inside.store(1, std::memory_order_relaxed);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (!m_revoked.load(std::memory_order_acquire)) {
                m_owner.store(self, std::memory_order_relaxed);
                m_depth = 1;
                m_viaBias = true;
                return;
            }
            m_inside.store(0, std::memory_order_release);
        }
        lockSlow(self);
    }
    void unlock() {
        if (--m_depth > 0) return;
        m_owner.store(0, std::memory_order_relaxed);
        if (m_viaBias) {
            m_inside.store(0, std::memory_order_release);
            return;
        }
        if (m_state.exchange(0, std::memory_order_release) == 2) m_state.notify_one();
    }

    // A short visit of the biased thread that calls nothing which takes the mutex: entered
    // as lock() enters, with nothing else to keep (no owner, no depth). False, with nothing
    // taken, when the thread has no bias, the bias is being revoked, or the thread holds the
    // mutex already (its leave would end the outer hold's protection).
    bool visitBiased() {
        const uintptr_t self = selfId();
        if (m_bias.load(std::memory_order_relaxed) != self || m_owner.load(std::memory_order_relaxed) == self)
            return false;
        m_inside.store(1, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (m_revoked.load(std::memory_order_acquire)) {
            m_inside.store(0, std::memory_order_release);
            return false;
        }
        return true;
    }
    void leaveVisit() { m_inside.store(0, std::memory_order_release); }

private:
    static constexpr uintptr_t kOff = 1;  // no thread pointer is 1
    // The thread pointer: one per thread, read without a call (a thread_local of this
    // shared library would cost a __tls_get_addr on every lock).
    static uintptr_t selfId() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }
    // The bias given to the first thread, or the futex word.
    void lockSlow(uintptr_t self);
    // Whether this process may use membarrier (registered once).
    static bool biasAvailable();
    // Called with the futex word held: ends the bias and waits until its thread is outside.
    void revoke();

    std::atomic<uint32_t> m_state{0};
    std::atomic<uintptr_t> m_owner{0};
    unsigned m_depth = 0;
    bool m_viaBias = false;
    std::atomic<uintptr_t> m_bias{0};  // 0 none yet, kOff revoked, else the biased thread
    std::atomic<uint32_t> m_inside{0};  // stored by the biased thread only
    std::atomic<bool> m_revoked{false};
};

}  // namespace xbase
