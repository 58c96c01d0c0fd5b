// Room for many buffers of one size, taken in slabs that double up to 2 MB.
// The 2 MB slabs lie on 2 MB and the kernel may back them with huge pages: a held walk
// over a large table fills tens of thousands of 4 KB chunks, and their allocations, page
// faults and TLB misses cost as much as the reads themselves.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

namespace xbase {

// Memory of `bytes` for a large buffer: from 2 MB on, the process's spare slabs (memory used
// before) or a 2 MB-aligned mapping that the kernel may back with huge pages, one fault each;
// smaller, the heap. giveBytes takes the same size back.
char* takeBytes(size_t bytes);
void giveBytes(char* p, size_t bytes);

// An allocator for large buffers (a commit's pages and records, an unlock's run, a table's
// appends): filled once and written out, in fresh 4 KB pages each was a fault every page.
template <class T>
struct SlabAllocator {
    using value_type = T;
    SlabAllocator() = default;
    template <class U>
    SlabAllocator(const SlabAllocator<U>&) {}
    T* allocate(size_t n) {
        char* p = takeBytes(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return reinterpret_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) { giveBytes(reinterpret_cast<char*>(p), n * sizeof(T)); }
    template <class U>
    bool operator==(const SlabAllocator<U>&) const { return true; }
};

using Bytes = std::basic_string<char, std::char_traits<char>, SlabAllocator<char>>;

class SlabRoom {
public:
    // `huge`: the first slab is already 2 MB, for a room that fills many items at once: it
    // takes the process's spare slab, memory used before, or one huge page at one fault.
    explicit SlabRoom(size_t itemBytes, bool huge = false);
    ~SlabRoom();
    SlabRoom(const SlabRoom&) = delete;
    SlabRoom& operator=(const SlabRoom&) = delete;

    size_t itemBytes() const { return m_item; }
    // A buffer of itemBytes (rounded up to 16), not zeroed; throws std::bad_alloc when the system has no room.
    char* take();
    void give(char* p);
    size_t taken() const { return m_taken; }
    // With nothing taken: the slabs past the first `keepBytes` go back to the system, and
    // the rest is handed out afresh.
    void trim(size_t keepBytes);

private:
    struct Slab {
        char* base;
        size_t bytes;
    };
    size_t m_item;
    bool m_huge;
    std::vector<Slab> m_slabs;
    size_t m_next = 0;  // the slab handed out from, and the first byte not yet handed out
    size_t m_used = 0;
    std::vector<char*> m_free;
    size_t m_taken = 0;
    std::unordered_set<char*> m_plain;  // with each buffer its own: those taken, for the end
    bool addSlab();
};

}  // namespace xbase
