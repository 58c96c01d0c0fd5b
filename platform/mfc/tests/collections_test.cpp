// Collections: array growth and bounds, list walks and edits by POSITION, maps with
// insertion-order walks; bad indexes and empty-list access raise the invalid-argument
// exception instead of touching memory.
#include "platform/mfc/afx.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Puts arrays, lists and maps through growth, edits and walks, and often flattens a whole
// container into one string, so a lost, extra or misplaced element shows in a single comparison. A
// call expected to fail is passed as a lambda to a helper that catches the exception by pointer,
// frees it with Delete and reports a bool. Within a test the steps share one container, so each
// expected size or value rests on the edits before it, and moving a step changes the numbers after
// it.
bool raisesInvalidArg(const std::function<void()>& f) {
    try {
        f();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

// GetNext returns the element at p and moves p on, so the loop has no step of its own. An empty
// list has a null head position and gives empty text.
template <class L>
std::string walk(const L& list) {
    std::string out;
    for (POSITION p = list.GetHeadPosition(); p;) out += list.GetNext(p);
    return out;
}

// The bar follows every element, the last one too, so an empty element still shows: "a" and ""
// would give "a||".
std::string join(const CStringArray& a) {
    std::string out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) out += a[i].str() + "|";
    return out;
}

TEST(CArrayTest, GrowInsertRemoveAndAliasing) {
    CDWordArray a;
    EXPECT_EQ(a.Add(7), 0);
    a.SetAtGrow(3, a[0]);  // grows past its own argument
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a[1], 0u);
    EXPECT_EQ(a[3], 7u);
    // Four elements become eight: indexes 4 and 5 are the gap, 6 and 7 hold the 9s.
    a.InsertAt(6, 9, 2);  // past the end: zero-filled gap
    EXPECT_EQ(a.GetSize(), 8);
    EXPECT_EQ(a[5], 0u);
    EXPECT_EQ(a[7], 9u);
    // The argument is an element of the array being shifted, so its value has to survive the move.
    a.InsertAt(0, a[7]);
    EXPECT_EQ(a[0], 9u);
    EXPECT_EQ(a.GetSize(), 9);
    // Drops 7, 0, 0 from 9,7,0,0,7,0,0,9,9 and leaves 9,7,0,0,9,9.
    a.RemoveAt(1, 3);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[1], 7u);
    EXPECT_EQ(a.GetUpperBound(), 5);
    // Append returns the index of the first added element, here the old size 6, so a[7] is the
    // copy of a[1].
    EXPECT_EQ(a.Append(a), 6);
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_EQ(a[7], 7u);

    CStringArray s;
    s.Add("b");
    s.Add(CString("c"));
    CStringArray t;
    t.Add("a");
    s.InsertAt(0, &t);
    EXPECT_EQ(join(s), "a|b|c|");
    t.Copy(s);
    s.SetAt(0, "x");
    EXPECT_EQ(join(t), "a|b|c|");
}

TEST(CArrayTest, BadIndexesRaiseInvalidArgument) {
    CStringArray s;
    s.Add("only");
    CPtrArray p;
    // Each lambda delays its call until the helper can catch the exception. SetAt does not grow
    // the array as SetAtGrow does, and RemoveAt refuses a count past the end instead of shortening
    // it.
    const std::function<void()> cases[] = {
        [&] { (void)s.GetAt(1); },
        [&] { (void)s[-1]; },
        [&] { s.SetAt(5, "x"); },
        [&] { s.RemoveAt(0, 2); },
        [&] { s.RemoveAt(-1); },
        [&] { s.SetAtGrow(-1, "x"); },
        [&] { s.SetSize(-2); },
        [&] { (void)p.ElementAt(0); },
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(raisesInvalidArg(cases[i])) << "case " << i;
    // A refused call must leave the array as it was.
    EXPECT_EQ(join(s), "only|");
}

struct SmsEntry {
    CString name;
    CString mobile;
    bool operator==(const SmsEntry& o) const { return name == o.name && mobile == o.mobile; }
};

TEST(CListTest, WalkAndEditByPosition) {
    CStringList l;
    l.AddTail("b");
    l.AddHead("a");
    const POSITION pd = l.AddTail("d");
    l.InsertBefore(pd, "c");
    l.InsertAfter(pd, "e");
    EXPECT_EQ(walk(l), "abcde");

    std::string back;
    for (POSITION p = l.GetTailPosition(); p;) back += l.GetPrev(p);
    EXPECT_EQ(back, "edcba");

    // Remove while walking: take the next position before removing the current one.
    for (POSITION p = l.GetHeadPosition(); p;) {
        const POSITION cur = p;
        // GetNext is the left operand of ||, so it runs for every element and p has moved on
        // before RemoveAt frees cur.
        if (l.GetNext(p) == "b" || l.GetAt(cur) == "d") l.RemoveAt(cur);
    }
    EXPECT_EQ(walk(l), "ace");
    EXPECT_EQ(l.GetCount(), 3);

    EXPECT_EQ(l.GetAt(l.Find("c")), "c");
    // The search starts after the position given, so the only "a" is not found again.
    EXPECT_EQ(l.Find("a", l.Find("a")), nullptr);
    EXPECT_EQ(l.GetAt(l.FindIndex(2)), "e");
    EXPECT_EQ(l.FindIndex(3), nullptr);
    EXPECT_EQ(l.RemoveHead(), "a");
    EXPECT_EQ(l.RemoveTail(), "e");

    l.AddTail(&l);  // appending a list to itself copies it once
    EXPECT_EQ(walk(l), "cc");
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    EXPECT_TRUE(raisesInvalidArg([&] { l.RemoveHead(); }));
    EXPECT_TRUE(raisesInvalidArg([&] { (void)l.GetTail(); }));
    EXPECT_TRUE(raisesInvalidArg([&] { POSITION p = nullptr; (void)l.GetNext(p); }));
}

TEST(CListTest, TypedListOfRecords) {
    CList<SmsEntry, SmsEntry&> recipients(10);
    SmsEntry a{"Ann", "0400 000 001"}, b{"Bob", " "};
    recipients.AddTail(a);
    recipients.AddTail(b);
    CList<SmsEntry, SmsEntry&> copy;
    copy.AddTail(&recipients);
    // AddTail copied the records, so the edit stays in the copy, where a no longer has an equal.
    copy.GetHead().mobile = "changed";
    EXPECT_EQ(recipients.GetHead().mobile, "0400 000 001");
    EXPECT_NE(copy.Find(b), nullptr);
    EXPECT_EQ(copy.Find(a), nullptr);
}

TEST(CMapTest, LookupReplaceRemoveAndWalkOrder) {
    CMapStringToString m(10);
    m.SetAt("TOMORROW", "T+1");
    m.SetAt("YESTERDAY", "T-1");
    m.SetAt("NEXT WEEK", "T+7");
    m.SetAt("TOMORROW", "+1");  // replaces, keeps its place
    CString v;
    EXPECT_TRUE(m.Lookup("TOMORROW", v));
    EXPECT_EQ(v, "+1");
    EXPECT_FALSE(m.Lookup("tomorrow", v));  // keys are exact
    EXPECT_EQ(m.GetCount(), 3);
    // Indexing an absent key adds it with an empty value, which += then extends; TODAY therefore
    // comes last in the walk.
    m["TODAY"] += "T";
    EXPECT_EQ(m["TODAY"], "T");

    std::string order;
    CString key, value;
    for (POSITION p = m.GetStartPosition(); p;) {
        // p already points to the next entry when this returns, which makes removing the current
        // key below possible.
        m.GetNextAssoc(p, key, value);
        order += key.str() + "=" + value.str() + ";";
        if (key == "YESTERDAY") {
            EXPECT_TRUE(m.RemoveKey(key));
        }
    }
    EXPECT_EQ(order, "TOMORROW=+1;YESTERDAY=T-1;NEXT WEEK=T+7;TODAY=T;");
    EXPECT_FALSE(m.RemoveKey("YESTERDAY"));
    EXPECT_EQ(m.GetCount(), 3);
    ASSERT_NE(m.PLookup("NEXT WEEK"), nullptr);
    EXPECT_EQ(m.PLookup("NEXT WEEK")->value, "T+7");
    m.RemoveAll();
    EXPECT_EQ(m.GetStartPosition(), nullptr);

    int x = 0, y = 0;
    CMapWordToPtr w;
    w.SetAt(2740, &x);
    w[1200] = &y;
    void* found = nullptr;
    EXPECT_TRUE(w.Lookup(2740, found));
    EXPECT_EQ(found, &x);
    EXPECT_FALSE(w.Lookup(1, found));

    CMapStringToPtr sp;
    sp.SetAt(CString("k"), &y);
    EXPECT_TRUE(sp.Lookup("k", found));
    EXPECT_EQ(found, &y);

    CMap<int, int, CString, const CString&> im;
    im.SetAt(5, "five");
    im.SetAt(6, im[5]);  // a value of the map as the argument
    EXPECT_EQ(im[6], "five");
}

}  // namespace
