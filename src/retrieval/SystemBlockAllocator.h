#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>

// Takes blocks of 1 MiB and more straight from the system (mmap) and gives
// them straight back (munmap); smaller ones come from the heap as usual. A
// response buffer that grew to tens of megabytes on a thread of its own then
// leaves no heap behind that only that thread's later allocations could
// reuse, so the memory of finished or failed pages is really free.
template <typename T> struct SystemBlockAllocator {
    using value_type = T;
    static constexpr size_t mappedFrom = 1u << 20;

    SystemBlockAllocator() = default;
    template <typename U> SystemBlockAllocator(const SystemBlockAllocator<U>&) noexcept { }

    T* allocate(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        if (bytes < mappedFrom)
            return static_cast<T*>(::operator new(bytes));
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, size_t count) noexcept
    {
        const size_t bytes = count * sizeof(T);
        if (bytes < mappedFrom)
            ::operator delete(block);
        else
            munmap(block, bytes);
    }

    friend bool operator==(const SystemBlockAllocator&, const SystemBlockAllocator&) { return true; }
};
