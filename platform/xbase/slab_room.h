// Room for many buffers of one size, taken in slabs that double up to 2 MB.
// The 2 MB slabs lie on 2 MB and the kernel may back them with huge pages: a held walk
// over a large table fills tens of thousands of 4 KB chunks, and their allocations, page
// faults and TLB misses cost as much as the reads themselves.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace xbase {

// Under the address sanitizer each buffer is an allocation of its own, so that an overrun
// is caught: no slabs are cut into buffers then.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBuffersApart = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kBuffersApart = true;
#else
inline constexpr bool kBuffersApart = false;
#endif
#else
inline constexpr bool kBuffersApart = false;
#endif

class SlabRoom {
public:
    explicit SlabRoom(size_t itemBytes);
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
    std::vector<Slab> m_slabs;
    size_t m_next = 0;  // the slab handed out from, and the first byte not yet handed out
    size_t m_used = 0;
    std::vector<char*> m_free;
    size_t m_taken = 0;
    std::unordered_set<char*> m_plain;  // with each buffer its own: those taken, for the end
    bool addSlab();
};

}  // namespace xbase
