// The class library's collections: arrays (CArray and the named arrays), linked lists walked
// by POSITION (CList and the named lists) and hash maps (CMap and the named maps).
// A bad index or an empty-list access raises CInvalidArgException instead of touching
// memory. Pointer collections never own what they point to; the holder deletes it.
// Maps iterate in insertion order (GetStartPosition / GetNextAssoc).
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/object.h"

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

// Never defined, so a POSITION cannot be dereferenced by mistake. The lists and maps below store
// the address of a node in it.
struct MfcPositionTag;
typedef MfcPositionTag* POSITION;
// A marker and not an address; the lists and maps refuse it as they refuse null.
#define BEFORE_START_POSITION ((POSITION)-1L)

// ---------------------------------------------------------------------------------------
// Arrays

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Gives -1 for an empty array, so a loop that runs up to and including it does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // New elements are value-initialised (zero for numbers and pointers).
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
        ENSURE(nNewSize >= 0);
        if (nGrowBy > 0) m_grow = nGrowBy;
        // A smaller size destroys the elements past the new end. A larger one may move the
        // storage, which ends the life of references and of pointers from GetData.
        m_data.resize(static_cast<size_t>(nNewSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // Removes the elements but keeps the storage for reuse; FreeExtra asks for that to be given
    // back.
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR nIndex) const { check(nIndex); return m_data[static_cast<size_t>(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { check(nIndex); return m_data[static_cast<size_t>(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { check(nIndex); m_data[static_cast<size_t>(nIndex)] = newElement; }
    TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
    const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }
    // Good only until the array next changes its size, and not to be dereferenced when the array
    // is empty.
    const TYPE* GetData() const { return m_data.data(); }
    TYPE* GetData() { return m_data.data(); }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
        ENSURE(nIndex >= 0);
        TYPE value(newElement);  // the argument may live in this array
        // With 3 elements and index 5 the size becomes 6, and slots 3 and 4 hold value-initialised
        // elements.
        if (nIndex >= GetSize()) m_data.resize(static_cast<size_t>(nIndex) + 1);
        m_data[static_cast<size_t>(nIndex)] = std::move(value);
    }
    INT_PTR Add(ARG_TYPE newElement) {
        m_data.push_back(TYPE(newElement));
        return GetSize() - 1;
    }
    // Returns the index of the first appended element.
    INT_PTR Append(const CArray& src) {
        const INT_PTR old = GetSize();
        if (&src == this) {
            // A vector must not insert a range of its own elements into itself, because growing
            // would invalidate the source; hence the copy.
            std::vector<TYPE> copy(m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return old;
    }
    void Copy(const CArray& src) {
        if (&src != this) m_data = src.m_data;
    }
    // An index past the end grows the array first, as SetAtGrow does.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
        ENSURE(nIndex >= 0 && nCount >= 0);
        // Copied first for the same reason as in SetAtGrow: the argument may be an element that
        // the resize or the insert moves.
        TYPE value(newElement);
        // With 2 elements and index 4 the array first grows to 4, and the insert then makes it 5.
        // An index equal to the size simply appends.
        if (nIndex > GetSize()) m_data.resize(static_cast<size_t>(nIndex));
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), value);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
        ENSURE(pNewArray != nullptr && nStartIndex >= 0);
        // The copy also allows an array to be inserted into itself.
        std::vector<TYPE> copy(pNewArray->m_data);
        if (nStartIndex > GetSize()) m_data.resize(static_cast<size_t>(nStartIndex));
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
        // The range must lie wholly inside: of 5 elements, 2 can be removed from index 3 but not
        // 3. A count of 0 is allowed even at the end and removes nothing.
        ENSURE(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= GetSize());
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

    // Standard iteration, for code of our own.
    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }

private:
    // The index is signed, so a negative one is caught here before the cast to size_t would make
    // it huge.
    void check(INT_PTR nIndex) const { ENSURE(nIndex >= 0 && nIndex < GetSize()); }

    std::vector<TYPE> m_data;
    INT_PTR m_grow = 0;
};

// In the named arrays strings are passed by reference, while numbers and pointers are passed by
// value.
class CStringArray : public CArray<CString, const CString&> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};

// ---------------------------------------------------------------------------------------
// Lists

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    // A POSITION is the address of such a node, so it stays valid while other elements come and
    // go, until its own element is removed.
    struct Node {
        Node* prev;
        Node* next;
        TYPE data;
    };

public:
    // The node block size only tuned allocation in the class library; nodes are allocated
    // one by one here.
    explicit CList(INT_PTR nBlockSize = 10) {}
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    TYPE& GetHead() { ENSURE(m_head); return m_head->data; }
    const TYPE& GetHead() const { ENSURE(m_head); return m_head->data; }
    TYPE& GetTail() { ENSURE(m_tail); return m_tail->data; }
    const TYPE& GetTail() const { ENSURE(m_tail); return m_tail->data; }

    TYPE RemoveHead() {
        ENSURE(m_head);
        // The value has to be taken out before unlink, which deletes the node.
        TYPE value(std::move(m_head->data));
        unlink(m_head);
        return value;
    }
    TYPE RemoveTail() {
        ENSURE(m_tail);
        TYPE value(std::move(m_tail->data));
        unlink(m_tail);
        return value;
    }
    // On an empty list m_head is null, and insertBefore then makes the new node both head and
    // tail.
    POSITION AddHead(ARG_TYPE newElement) { return pos(insertBefore(m_head, newElement)); }
    POSITION AddTail(ARG_TYPE newElement) { return pos(insertAfter(m_tail, newElement)); }
    // Keeps the order of the added list by going through it backwards: adding a, b in front of c
    // puts in b and then a, giving a, b, c. The copy lets a list be added to itself.
    void AddHead(const CList* pNewList) {
        ENSURE(pNewList);
        std::vector<TYPE> copy;
        for (Node* n = pNewList->m_head; n; n = n->next) copy.push_back(n->data);
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) AddHead(*it);
    }
    void AddTail(const CList* pNewList) {
        ENSURE(pNewList);
        // Without the copy, a list added to itself would keep growing ahead of the loop and never
        // end.
        std::vector<TYPE> copy;
        for (Node* n = pNewList->m_head; n; n = n->next) copy.push_back(n->data);
        for (TYPE& v : copy) AddTail(v);
    }
    void RemoveAll() {
        for (Node* n = m_head; n;) {
            // Read before the delete, since the node is gone afterwards.
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
    }

    POSITION GetHeadPosition() const { return pos(m_head); }
    POSITION GetTailPosition() const { return pos(m_tail); }
    // Returns the element at rPosition and moves rPosition on (nullptr after the last).
    TYPE& GetNext(POSITION& rPosition) { Node* n = node(rPosition); rPosition = pos(n->next); return n->data; }
    // rPosition has moved on before the element is returned, so a caller who kept the old position
    // may remove that element and continue the walk.
    const TYPE& GetNext(POSITION& rPosition) const { Node* n = node(rPosition); rPosition = pos(n->next); return n->data; }
    TYPE& GetPrev(POSITION& rPosition) { Node* n = node(rPosition); rPosition = pos(n->prev); return n->data; }
    const TYPE& GetPrev(POSITION& rPosition) const { Node* n = node(rPosition); rPosition = pos(n->prev); return n->data; }
    TYPE& GetAt(POSITION position) { return node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return node(position)->data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { node(position)->data = newElement; }
    // The position is dead after this call; fetch the next one first.
    void RemoveAt(POSITION position) { unlink(node(position)); }
    // A null position means the front of the list here, and the back of it in InsertAfter, so
    // neither raises.
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
        if (!position) return AddHead(newElement);
        return pos(insertBefore(node(position), newElement));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
        if (!position) return AddTail(newElement);
        return pos(insertAfter(node(position), newElement));
    }
    // Searches after startAfter (from the head when null); compares with ==.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
        // The element at startAfter is not looked at itself, so passing the last hit back in finds
        // the next duplicate: in 5, 7, 5 a search for 5 finds the first, then the third, then
        // null.
        Node* n = startAfter ? node(startAfter)->next : m_head;
        for (; n; n = n->next) {
            if (n->data == searchValue) return pos(n);
        }
        return nullptr;
    }
    // The position of the nIndex-th element, nullptr when out of range.
    POSITION FindIndex(INT_PTR nIndex) const {
        if (nIndex < 0 || nIndex >= m_count) return nullptr;
        // Walks from the head, so the time grows with the index; index 2 takes two steps.
        Node* n = m_head;
        while (nIndex-- > 0) n = n->next;
        return pos(n);
    }

private:
    static POSITION pos(Node* n) { return reinterpret_cast<POSITION>(n); }
    // A null position is a caller error; the class library stops the command for it too.
    static Node* node(POSITION p) {
        // Only null and the marker are caught. Beyond that the caller has to pass the position of
        // an element that is still in this list.
        ENSURE(p != nullptr && p != BEFORE_START_POSITION);
        return reinterpret_cast<Node*>(p);
    }
    // A null at means the end of the list: the new node then follows the old tail. Where there is
    // no neighbour on a side, m_head or m_tail is set instead, so an empty list needs no case of
    // its own.
    Node* insertBefore(Node* at, ARG_TYPE value) {
        Node* n = new Node{at ? at->prev : m_tail, at, TYPE(value)};
        if (n->prev) n->prev->next = n; else m_head = n;
        if (at) at->prev = n; else m_tail = n;
        ++m_count;
        return n;
    }
    // The mirror image of insertBefore: a null at puts the new node in front of the old head.
    Node* insertAfter(Node* at, ARG_TYPE value) {
        Node* n = new Node{at, at ? at->next : m_head, TYPE(value)};
        if (n->next) n->next->prev = n; else m_tail = n;
        if (at) at->next = n; else m_head = n;
        ++m_count;
        return n;
    }
    // Joins the two neighbours and frees the node. For the only element both are missing, so
    // m_head and m_tail both become null.
    void unlink(Node* n) {
        if (n->prev) n->prev->next = n->next; else m_head = n->next;
        if (n->next) n->next->prev = n->prev; else m_tail = n->prev;
        delete n;
        --m_count;
    }

    // Head and tail are both null exactly when m_count is 0, and insertBefore, insertAfter, unlink
    // and RemoveAll keep it so.
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

class CStringList : public CList<CString, const CString&> {
public:
    using CList::CList;
};
class CPtrList : public CList<void*, void*> {
public:
    using CList::CList;
};
class CObList : public CList<CObject*, CObject*> {
public:
    using CList::CList;
};

// ---------------------------------------------------------------------------------------
// Maps

// The hash of a key; specialise for key types of your own, as with the class library.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
    using K = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
    // A C string is hashed by its characters, because std::hash on the pointer would hash the
    // address and equal texts would not meet. A null key hashes like an empty string.
    if constexpr (std::is_same_v<K, LPCTSTR> || std::is_same_v<K, LPTSTR>) {
        return static_cast<UINT>(std::hash<std::string_view>()(key ? key : ""));
    } else {
        return static_cast<UINT>(std::hash<K>()(key));
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    struct CPair {
        // Const, because a key changed in place would no longer match the hash under which m_index
        // filed it.
        const KEY key;
        VALUE value;
    };

private:
    // The nodes are chained in the order of insertion, which gives the walk its order, while
    // m_index finds a node by its key.
    struct Node {
        Node* prev;
        Node* next;
        CPair pair;
    };
    struct Hash {
        // The stored key is passed on as ARG_KEY, so a CString key with LPCTSTR arguments is
        // hashed by its text. Whether two keys are equal is decided by the == of KEY.
        size_t operator()(const KEY& k) const { return HashKey<ARG_KEY>(k); }
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) {}
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_index.empty(); }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        const Node* n = find(key);
        // rValue keeps its old content when the key is missing, so callers must look at the
        // result.
        if (!n) return FALSE;
        rValue = n->pair.value;
        return TRUE;
    }
    // Unlike operator[], this does not insert. The pair may be changed through the pointer, which
    // is good until the entry is removed.
    CPair* PLookup(ARG_KEY key) { Node* n = find(key); return n ? &n->pair : nullptr; }
    const CPair* PLookup(ARG_KEY key) const { const Node* n = find(key); return n ? &n->pair : nullptr; }
    // Inserts a value-initialised entry when the key is new.
    VALUE& operator[](ARG_KEY key) {
        KEY k(key);
        auto it = m_index.find(k);
        if (it != m_index.end()) return it->second->pair.value;
        // A new entry goes to the end of the chain. An existing key was returned above and so
        // keeps its place when it gets a new value.
        Node* n = new Node{m_tail, nullptr, CPair{k, VALUE()}};
        if (m_tail) m_tail->next = n; else m_head = n;
        m_tail = n;
        // k is moved only now that the node has its own copy. The reference returned next survives
        // later insertions, as a rehash moves the index entries but not the nodes.
        m_index.emplace(std::move(k), n);
        return n->pair.value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) {
        VALUE value(newValue);  // the argument may be a value of this map
        (*this)[key] = std::move(value);
    }
    BOOL RemoveKey(ARG_KEY key) {
        auto it = m_index.find(KEY(key));
        if (it == m_index.end()) return FALSE;
        Node* n = it->second;
        m_index.erase(it);
        // Closes the gap in the chain, so the order of the other entries stays as it was.
        if (n->prev) n->prev->next = n->next; else m_head = n->next;
        if (n->next) n->next->prev = n->prev; else m_tail = n->prev;
        delete n;
        return TRUE;
    }
    void RemoveAll() {
        for (Node* n = m_head; n;) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        // The index holds plain pointers to the nodes just deleted, so it has to be emptied
        // together with the chain.
        m_index.clear();
    }

    // Walk: POSITION p = m.GetStartPosition(); while (p) m.GetNextAssoc(p, key, value);
    // The entry just returned may be removed during the walk.
    POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_head); }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        ENSURE(rNextPosition != nullptr && rNextPosition != BEFORE_START_POSITION);
        const Node* n = reinterpret_cast<const Node*>(rNextPosition);
        rKey = n->pair.key;
        rValue = n->pair.value;
        // The position already names the following entry. That one must therefore not be removed
        // before the next call, or the walk would go on from a deleted node.
        rNextPosition = reinterpret_cast<POSITION>(n->next);
    }
    // Asks for room for this many entries, so the bucket count that GetHashTableSize reports may
    // be a different number.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) { m_index.reserve(hashSize); }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_index.bucket_count()); }

private:
    // Builds a temporary KEY for the search and returns null when the key is missing.
    Node* find(ARG_KEY key) const {
        auto it = m_index.find(KEY(key));
        return it == m_index.end() ? nullptr : it->second;
    }

    // Does not own the nodes: RemoveKey and RemoveAll delete them. An entry must be in the index
    // and in the chain at once, as GetCount reads the one and the walk the other.
    std::unordered_map<KEY, Node*, Hash> m_index;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
};

// Takes C strings as arguments but stores CString objects, so the caller's buffers need not
// outlive the call.
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
public:
    using CMap::CMap;
};
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
public:
    using CMap::CMap;
};
class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
public:
    using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
public:
    using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap::CMap;
};
