#include "foundation/BlockPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TW_BLOCK_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_BLOCK_POOL 0
#endif
#endif
#ifndef TW_BLOCK_POOL
#define TW_BLOCK_POOL 1
#endif

namespace {

// Objects sit at multiples of their size from a block's start, so each
// keeps an alignment of 8 (enough for the pooled types, which hold pointers
// and integers) and has room for the free list's link.
size_t roundedSize(size_t size)
{
    const size_t atLeast = size < sizeof(void*) ? sizeof(void*) : size;
    return (atLeast + 7) / 8 * 8;
}

} // namespace

BlockPool::BlockPool(size_t objectSize, size_t objectsPerBlock)
    : m_objectSize(roundedSize(objectSize))
    , m_objectsPerBlock(objectsPerBlock < 1 ? 1 : objectsPerBlock)
{
}

void* BlockPool::allocate()
{
    if (!TW_BLOCK_POOL)
        return ::operator new(m_objectSize);
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_free) {
        auto* block = static_cast<char*>(::operator new(m_objectSize* m_objectsPerBlock));
        m_blocks.push_back(block);
        for (size_t i = m_objectsPerBlock; i-- > 0;)
            m_free = new (block + i * m_objectSize) FreeObject { m_free };
    }
    FreeObject* object = m_free;
    m_free = object->next;
    return object;
}

void BlockPool::release(void* object)
{
    if (!object)
        return;
    if (!TW_BLOCK_POOL) {
        ::operator delete(object);
        return;
    }
    std::lock_guard<std::mutex> hold(m_mutex);
    m_free = new (object) FreeObject { m_free };
}
