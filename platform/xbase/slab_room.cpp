#include "platform/xbase/slab_room.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace xbase {

namespace {

constexpr size_t kFirstSlab = 64 * 1024;
constexpr size_t kHugeSlab = 2 * 1024 * 1024;

// Slabs that rooms gave back, kept for the process's next rooms: a table or index opened anew
// then fills memory the process has used before. Fresh pages cost a page fault each (11 to
// 33 us on the machines measured, a page of 4 KB), more than the reads that fill them.
constexpr size_t kSpareMost = size_t(32) << 20;
struct SpareSlabs {
    std::mutex m;
    std::vector<std::pair<size_t, char*>> slabs;  // size, base
    size_t bytes = 0;
};
SpareSlabs& spareSlabs() {
    static SpareSlabs* s = new SpareSlabs;  // never destroyed: rooms may go as the process ends
    return *s;
}

// A smaller slab comes from the heap, whose memory a process has most often used before:
// fresh pages cost a fault each, about as much as the read that fills a chunk.
char* mapSlab(size_t bytes) {
    {
        SpareSlabs& spare = spareSlabs();
        std::lock_guard<std::mutex> lock(spare.m);
        for (size_t i = spare.slabs.size(); i-- > 0;)
            if (spare.slabs[i].first == bytes) {
                char* base = spare.slabs[i].second;
                spare.slabs.erase(spare.slabs.begin() + long(i));
                spare.bytes -= bytes;
                return base;
            }
    }
    if (bytes < kHugeSlab) return new (std::nothrow) char[bytes];
    // Over-map and cut to a 2 MB boundary, so that the whole slab can be one huge page.
    const size_t over = bytes + kHugeSlab;
    void* p = ::mmap(nullptr, over, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    char* raw = static_cast<char*>(p);
    char* base = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + kHugeSlab - 1) & ~uintptr_t(kHugeSlab - 1));
    if (base > raw) ::munmap(raw, size_t(base - raw));
    if (char* end = base + bytes; end < raw + over) ::munmap(end, size_t(raw + over - end));
#ifdef MADV_HUGEPAGE
    (void)::madvise(base, bytes, MADV_HUGEPAGE);  // advice only: without it, 4 KB pages
#endif
    return base;
}

void unmapSlab(char* base, size_t bytes) {
    {
        SpareSlabs& spare = spareSlabs();
        std::lock_guard<std::mutex> lock(spare.m);
        if (spare.bytes + bytes <= kSpareMost) {
            spare.slabs.emplace_back(bytes, base);
            spare.bytes += bytes;
            return;
        }
    }
    if (bytes < kHugeSlab) delete[] base;
    else ::munmap(base, bytes);
}

}  // namespace

SlabRoom::SlabRoom(size_t itemBytes) : m_item((std::max<size_t>(itemBytes, 1) + 15) & ~size_t(15)) {}

SlabRoom::~SlabRoom() {
    for (const Slab& s : m_slabs) unmapSlab(s.base, s.bytes);
    for (char* p : m_plain) delete[] p;  // as the slabs go with every buffer in them
}

bool SlabRoom::addSlab() {
    size_t bytes = m_slabs.empty() ? kFirstSlab : std::min(m_slabs.back().bytes * 2, kHugeSlab);
    while (bytes < m_item) bytes *= 2;
    char* base = mapSlab(bytes);
    if (!base) return false;
    m_slabs.push_back(Slab{base, bytes});
    return true;
}

char* SlabRoom::take() {
    if constexpr (kBuffersApart) {
        char* p = new char[m_item];
        m_plain.insert(p);
        ++m_taken;
        return p;
    }
    if (!m_free.empty()) {
        char* p = m_free.back();
        m_free.pop_back();
        ++m_taken;
        return p;
    }
    while (m_next >= m_slabs.size() || m_used + m_item > m_slabs[m_next].bytes) {
        if (m_next < m_slabs.size()) {
            ++m_next;
            m_used = 0;
            continue;
        }
        if (!addSlab()) throw std::bad_alloc();
    }
    char* p = m_slabs[m_next].base + m_used;
    m_used += m_item;
    ++m_taken;
    return p;
}

void SlabRoom::give(char* p) {
    if (!p) return;
    --m_taken;
    if constexpr (kBuffersApart) {
        m_plain.erase(p);
        delete[] p;
        return;
    }
    m_free.push_back(p);
}

void SlabRoom::trim(size_t keepBytes) {
    if (m_taken != 0) return;
    m_free.clear();
    size_t kept = 0, keep = 0;
    while (keep < m_slabs.size() && kept + m_slabs[keep].bytes <= keepBytes) kept += m_slabs[keep++].bytes;
    for (size_t i = keep; i < m_slabs.size(); ++i) unmapSlab(m_slabs[i].base, m_slabs[i].bytes);
    m_slabs.resize(keep);
    m_next = 0;
    m_used = 0;
}

}  // namespace xbase
