// The progress-window factory: see progress.h.
#include "core/progress.h"

#include <mutex>

namespace {

// Holds one process-wide factory for progress windows and opens windows through it, returning null
// when none is set.
std::mutex g_mutex;
ProgressFactory g_factory;

}  // namespace

ProgressFactory SetProgressFactory(ProgressFactory factory) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ProgressFactory previous = std::move(g_factory);
    g_factory = std::move(factory);
    return previous;
}

std::unique_ptr<ProgressSink> OpenProgress(const CString& title) {
    ProgressFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        factory = g_factory;
    }
    // Calls a copy after the lock is released, so a factory may call SetProgressFactory without
    // deadlock.
    return factory ? factory(title) : nullptr;
}
