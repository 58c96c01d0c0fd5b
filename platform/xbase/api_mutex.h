// The connection's API mutex. Recursive, as API functions call one another. Every d4skip of
// a walk takes it, so the uncontended path is one compare-and-swap and one exchange, and a
// thread already inside enters again with no atomic operation at all; a contended lock
// waits in the kernel (futex) rather than spinning.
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
        uint32_t free = 0;
        if (!m_state.compare_exchange_strong(free, 1, std::memory_order_acquire)) {
            // 2: held, with waiters that the unlock must wake.
            while (m_state.exchange(2, std::memory_order_acquire) != 0) m_state.wait(2, std::memory_order_relaxed);
        }
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }
    void unlock() {
        if (--m_depth > 0) return;
        m_owner.store(0, std::memory_order_relaxed);
        if (m_state.exchange(0, std::memory_order_release) == 2) m_state.notify_one();
    }

private:
    // The thread pointer: one per thread, read without a call (a thread_local of this
    // shared library would cost a __tls_get_addr on every lock).
    static uintptr_t selfId() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }
    std::atomic<uint32_t> m_state{0};
    std::atomic<uintptr_t> m_owner{0};
    unsigned m_depth = 0;
};

}  // namespace xbase
