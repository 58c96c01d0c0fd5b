// The room of a held table's chunks: every buffer taken is its own until given back, of
// any size the records need, and a trim lets go of all but the first slabs.
#include "platform/xbase/slab_room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

using xbase::SlabRoom;

TEST(SlabRoom, BuffersStayApartAcrossSlabsAndComeBackAfterATrim) {
    for (size_t item : {size_t(71 * 57), size_t(4096), size_t(65000), size_t(3 << 20)}) {
        SlabRoom room(item);
        ASSERT_GE(room.itemBytes(), item);
        ASSERT_EQ(room.itemBytes() % 16, 0u);
        // Past several slabs, the 2 MB ones included.
        const size_t count = std::max<size_t>(8, (size_t(9) << 20) / room.itemBytes());
        std::vector<char*> taken;
        for (size_t i = 0; i < count; ++i) {
            char* p = room.take();
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
            std::memset(p, int(i & 0xff), item);
            taken.push_back(p);
        }
        size_t spoilt = 0;
        for (size_t i = 0; i < count; ++i)
            for (size_t at : {size_t(0), item / 2, item - 1}) spoilt += uint8_t(taken[i][at]) != (i & 0xff);
        EXPECT_EQ(spoilt, 0u) << "item " << item;
        EXPECT_EQ(room.taken(), count);

        // A buffer given back is the next one taken.
        room.give(taken[3]);
        char* again = room.take();
        taken[3] = again;
        EXPECT_EQ(std::set<char*>(taken.begin(), taken.end()).size(), count);

        // A trim waits for every buffer to come back, and then hands them out afresh.
        room.trim(0);
        EXPECT_EQ(room.taken(), count);
        for (char* p : taken) room.give(p);
        EXPECT_EQ(room.taken(), 0u);
        room.trim(size_t(4) << 20);
        std::vector<char*> afresh;
        for (size_t i = 0; i < count; ++i) afresh.push_back(room.take());
        EXPECT_EQ(std::set<char*>(afresh.begin(), afresh.end()).size(), count);
        for (size_t i = 0; i < count; ++i) std::memset(afresh[i], 0x5a, item);
        for (char* p : afresh) room.give(p);
    }
}

// A room that ends leaves its slabs to the next room of the process, so a table opened anew
// fills memory already used; rooms alive together never share a byte.
TEST(SlabRoom, ARoomThatEndsLeavesItsSlabsToTheNextAndRoomsAliveTogetherNeverShare) {
    constexpr size_t kItem = 4096, kCount = 40;  // two slabs: 64 KB and 128 KB
    std::set<char*> before;
    {
        SlabRoom gone(kItem);
        for (size_t i = 0; i < kCount; ++i) before.insert(gone.take());
    }
    SlabRoom one(kItem), other(kItem);
    std::vector<char*> a, b;
    for (size_t i = 0; i < kCount; ++i) {
        a.push_back(one.take());
        b.push_back(other.take());
        std::memset(a.back(), 'a', kItem);
        std::memset(b.back(), 'b', kItem);
    }
    size_t spoilt = 0, again = 0;
    for (size_t i = 0; i < kCount; ++i) {
        spoilt += a[i][0] != 'a' || a[i][kItem - 1] != 'a' || b[i][0] != 'b' || b[i][kItem - 1] != 'b';
        again += before.count(a[i]) + before.count(b[i]);
    }
    EXPECT_EQ(spoilt, 0u);
    std::set<char*> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), 2 * kCount);
#if !defined(__SANITIZE_ADDRESS__) && !(defined(__has_feature) && __has_feature(address_sanitizer))
    EXPECT_EQ(again, kCount) << "the slabs of the room that went";
#endif
}
