#pragma once

// PtrList: a list of untyped pointers. It never owns what they point to:
// whoever adds an object deletes it before removing it or clearing the list.
// The slot array starts at 32 slots on the first insertion, grows by 32 slots
// when full, and is freed when the last item is removed.
class PtrList {
public:
    PtrList();
    ~PtrList();
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    void clear(); // frees the slot array (not the objects)
    void add(const void* p);
    // Inserts p before item i; i >= len() appends, i < 0 inserts at 0.
    void ins(const void* p, int i);
    // Removes item i and returns it; null when i is out of range.
    void* del(int i);
    // Item i, or null when i is out of range.
    void* get(int i) const;
    // Gives back the free slots: for lists that are complete, such as a
    // finished page's links, of which a crawl keeps tens of thousands.
    void shrinkToFit();
    int len() const { return m_count; }
    int capacity() const { return m_capacity; }

private:
    void init();
    void growIfFull();

    int m_head; // slot of the first item: removing near the front moves the
                // items before the removed one, and the front slots go free
    int m_count; // items held
    int m_capacity; // slots allocated
    void** m_items; // slot array, null when none
};
