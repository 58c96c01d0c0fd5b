// Movable memory blocks: see global_memory.h. Live handles are kept in a set, so a stale
// handle is recognised.
#include "core/global_memory.h"

#include "platform/win/win_error.h"

#include <mutex>
#include <set>
#include <vector>

namespace {

// A handle is the address of a heap block, and it counts only while that address is in the set of
// live blocks. GlobalAlloc enters the block, the other calls look it up through Find before
// touching it, and GlobalFree removes and deletes it; one mutex guards the set and the lock
// counts.
struct Block {
    std::vector<BYTE> bytes;
    SIZE_T size = 0;
    UINT locks = 0;
};

std::mutex g_mutex;
// The set is built on first use, so a block allocated while other statics are still being
// initialised finds it ready.
std::set<Block*>& LiveBlocks() {
    static std::set<Block*> live;
    return live;
}

// Under g_mutex.
Block* Find(HGLOBAL memory) {
    auto* block = static_cast<Block*>(memory);
    return LiveBlocks().count(block) ? block : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
    auto* block = new Block;
    // A block of 0 bytes still has an address to lock.
    block->bytes.assign(bytes ? bytes : 1, 0);
    // The size asked for is kept apart from the bytes held: a request for 0 holds one byte, yet
    // GlobalSize answers 0.
    block->size = bytes;
    std::lock_guard<std::mutex> lock(g_mutex);
    LiveBlocks().insert(block);
    return block;
}

LPVOID GlobalLock(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A surplus unlock leaves the count at 0 instead of wrapping round. From two locks the first
    // call gives TRUE, the second FALSE with NO_ERROR, which tells it from an unknown handle.
    if (block->locks > 0) --block->locks;
    if (block->locks > 0) return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    LiveBlocks().erase(block);
    delete block;
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(memory);
    return block ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(memory);
    return block ? (block->locks & GMEM_LOCKCOUNT) : GMEM_INVALID_HANDLE;
}
