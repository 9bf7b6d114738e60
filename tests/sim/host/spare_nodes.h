// An allocator for the nodes of the simulation's own books, which come and go with every block, event and timer:
// a dropped node is kept for the next, since through the sanitizer's allocator each cost about as much as the work
// that it books. Nodes come from malloc, never from operator new, so the pool's ledger may use it inside delete.
#pragma once

#include <cstdlib>
#include <utility>

namespace sim {

template <typename T>
struct SpareNodeAllocator {
    using value_type = T;
    SpareNodeAllocator() = default;
    template <typename U>
    SpareNodeAllocator(const SpareNodeAllocator<U>&) {}

    T* allocate(size_t count) {
        Spare* spare = count == 1 && Spares() ? std::exchange(Spares(), Spares()->next) : nullptr;
        return spare ? reinterpret_cast<T*>(spare) : static_cast<T*>(std::malloc(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) {
        if (count != 1) return std::free(block);
        auto* spare = reinterpret_cast<Spare*>(block);
        spare->next = std::exchange(Spares(), spare);
    }
    bool operator==(const SpareNodeAllocator&) const = default;

private:
    union Spare {
        Spare* next;
        alignas(T) unsigned char node[sizeof(T)];
    };
    static_assert(sizeof(Spare) == sizeof(T), "a node is large enough to link it to the next spare one");
    static Spare*& Spares() {
        static Spare* spares = nullptr;
        return spares;
    }
};

}  // namespace sim
