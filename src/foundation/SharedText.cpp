#include "foundation/SharedText.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

// The characters follow the entry in the same allocation; `text` lends
// them out and never owns them.
struct SharedText::Entry {
    std::atomic<int> holders { 1 };
    size_t hash = 0;
    Str text;
};

namespace {

using Entry = SharedText::Entry;

size_t hashOf(std::string_view text)
{
    return std::hash<std::string_view> {}(text);
}

std::string_view textOf(const Entry* entry)
{
    return { entry->text, static_cast<size_t>(entry->text.len()) };
}

// One part of the table: open addressing with linear probing over a power
// of two of slots, each a pointer to its entry (which keeps its hash).
// Most lookups are of texts already held and end at the first slot; the
// per-thread cache spares most of the rest. Erasing shifts the following
// run back, so no slot is ever marked deleted.
class Shard {
public:
    std::mutex mutex;

    Entry* find(std::string_view text, size_t hash) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t i = home(hash);; i = next(i)) {
            const Slot& slot = m_slots[i];
            if (!slot.entry)
                return nullptr;
            if (slot.entry->hash == hash && textOf(slot.entry) == text)
                return slot.entry;
        }
    }

    void insert(Entry* entry)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            grow();
        size_t i = home(entry->hash);
        while (m_slots[i].entry)
            i = next(i);
        m_slots[i] = Slot { entry };
        ++m_count;
    }

    void erase(const Entry* entry)
    {
        size_t i = home(entry->hash);
        while (m_slots[i].entry != entry)
            i = next(i);
        for (size_t j = next(i); m_slots[j].entry; j = next(j)) {
            // The entry at j may move back to i unless its home lies in the
            // cyclic range (i, j].
            const size_t k = home(m_slots[j].entry->hash);
            const bool homeBetween = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (!homeBetween) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = Slot {};
        --m_count;
    }

private:
    // One pointer a slot: a crawl holds hundreds of thousands of texts.
    struct Slot {
        Entry* entry = nullptr;
    };

    size_t home(size_t hash) const { return hash & (m_slots.size() - 1); }
    size_t next(size_t i) const { return (i + 1) & (m_slots.size() - 1); }

    void grow()
    {
        std::vector<Slot> old(m_slots.empty() ? 64 : m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (!slot.entry)
                continue;
            size_t i = home(slot.entry->hash);
            while (m_slots[i].entry)
                i = next(i);
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

constexpr size_t kShards = 64; // 2^6: the hash's top six bits

Shard& shardFor(size_t hash)
{
    // Made once and never destroyed: handles in static objects may still be
    // dropped while the program ends.
    static Shard* const shards = new Shard[kShards];
    // The top bits choose the shard; a shard's slots are chosen by the low ones.
    return shards[hash >> 58];
}

std::atomic<long long> g_distinct { 0 };

const Str& emptyText()
{
    static const Str* const empty = new Str;
    return *empty;
}

// Each thread remembers the texts it interned last, holding them, so the
// parts that repeat from link to link (host, folder) are found without the
// table's lock and without walking its memory.
struct RecentTexts {
    static constexpr size_t kSlots = 512;
    Entry* slots[kSlots] = {};
    ~RecentTexts();
};

} // namespace

SharedText::Entry* SharedText::makeEntry(std::string_view text, size_t hash)
{
    void* memory = ::operator new(sizeof(Entry) + text.size() + 1);
    auto* entry = new (memory) Entry;
    entry->hash = hash;
    char* chars = reinterpret_cast<char*>(entry + 1);
    std::memcpy(chars, text.data(), text.size());
    chars[text.size()] = '\0';
    entry->text.m_buf = chars;
    entry->text.m_len = static_cast<int>(text.size());
    entry->text.m_cap = 0; // not its own: it never grows or frees
    return entry;
}

void SharedText::freeEntry(Entry* entry)
{
    // The characters go with the entry, not with its Str.
    entry->text.m_buf = nullptr;
    entry->text.m_len = 0;
    entry->~Entry();
    ::operator delete(entry);
}

SharedText::Entry* SharedText::intern(const Str& source)
{
    return intern(view(source));
}

SharedText::Entry* SharedText::intern(std::string_view text)
{
    if (text.empty())
        return nullptr;
    const size_t hash = hashOf(text);
    thread_local RecentTexts recent;
    Entry*& slot = recent.slots[hash % RecentTexts::kSlots];
    if (slot && slot->hash == hash && textOf(slot) == text) {
        slot->holders.fetch_add(1, std::memory_order_relaxed);
        return slot;
    }
    Entry* entry = internShared(text, hash);
    // One more holder: the slot.
    entry->holders.fetch_add(1, std::memory_order_relaxed);
    release(slot);
    slot = entry;
    return entry;
}

SharedText::Entry* SharedText::internShared(std::string_view text, size_t hash)
{
    Shard& shard = shardFor(hash);
    std::lock_guard<std::mutex> hold(shard.mutex);
    if (Entry* found = shard.find(text, hash)) {
        found->holders.fetch_add(1, std::memory_order_relaxed);
        return found;
    }
    Entry* entry = makeEntry(text, hash);
    shard.insert(entry);
    g_distinct.fetch_add(1, std::memory_order_relaxed);
    return entry;
}

// A holder that is not the last lets go without the lock. The last one takes
// the shard's lock first, so a text found in the table always has a holder
// and no one can find an entry that is being deleted.
void SharedText::release(Entry* entry)
{
    if (!entry)
        return;
    int holders = entry->holders.load(std::memory_order_relaxed);
    while (holders > 1) {
        if (entry->holders.compare_exchange_weak(holders, holders - 1, std::memory_order_acq_rel))
            return;
    }
    Shard& shard = shardFor(entry->hash);
    std::lock_guard<std::mutex> hold(shard.mutex);
    if (entry->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        shard.erase(entry);
        g_distinct.fetch_sub(1, std::memory_order_relaxed);
        freeEntry(entry);
    }
}

RecentTexts::~RecentTexts()
{
    for (Entry* entry : slots)
        SharedText::releaseEntry(entry);
}

SharedText::SharedText(const char* text)
    : m_entry(intern(Str(text)))
{
}

SharedText::SharedText(const SharedText& other)
    : m_entry(other.m_entry)
{
    if (m_entry)
        m_entry->holders.fetch_add(1, std::memory_order_relaxed);
}

SharedText& SharedText::operator=(const SharedText& other)
{
    if (m_entry != other.m_entry) {
        if (other.m_entry)
            other.m_entry->holders.fetch_add(1, std::memory_order_relaxed);
        release(m_entry);
        m_entry = other.m_entry;
    }
    return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept
{
    if (this != &other) {
        release(m_entry);
        m_entry = other.m_entry;
        other.m_entry = nullptr;
    }
    return *this;
}

SharedText& SharedText::operator=(const Str& text)
{
    // Interned first: `text` may be this handle's own text.
    Entry* entry = intern(text);
    release(m_entry);
    m_entry = entry;
    return *this;
}

SharedText& SharedText::operator=(const char* text)
{
    Entry* entry = intern(Str(text));
    release(m_entry);
    m_entry = entry;
    return *this;
}

SharedText& SharedText::operator=(std::string_view text)
{
    const size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    Entry* entry = intern(text);
    release(m_entry);
    m_entry = entry;
    return *this;
}

void SharedText::clear()
{
    release(m_entry);
    m_entry = nullptr;
}

const Str& SharedText::str() const
{
    return m_entry ? m_entry->text : emptyText();
}

long long SharedText::distinctCount()
{
    return g_distinct.load(std::memory_order_relaxed);
}
