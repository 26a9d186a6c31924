#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// Storage for many small objects of one size, made and freed on any
// thread: objects are cut from blocks of thousands, so each costs its own
// size and nothing for the allocator's bookkeeping and rounding, and a
// million of them lie together instead of between freed buffers. Freed
// objects are reused; the blocks stay until the program ends. Builds with
// AddressSanitizer allocate each object on its own so the sanitizer still
// sees every lifetime.
class BlockPool {
public:
    BlockPool(size_t objectSize, size_t objectsPerBlock);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* allocate();
    void release(void* object);

private:
    struct FreeObject {
        FreeObject* next;
    };

    const size_t m_objectSize;
    const size_t m_objectsPerBlock;
    std::mutex m_mutex;
    FreeObject* m_free = nullptr;
    std::vector<void*> m_blocks;
};
