// Growth of standard containers that reports a shortage of memory instead of halting the machine.
//
// The driver has no exceptions, so a container whose `operator new` is refused could only stop. Each helper here first
// takes the block that the container is about to ask for with an allocation that may fail, then hands that block to
// the container's own request, so that the growth itself cannot fail. On false the container is as it was.
//
// Only the container's buffer is covered: an element whose construction allocates must be built (with these helpers)
// before it is moved in.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/uefi/types.h"

// Null when memory is short. Aligned as `operator new` aligns, and freed with `operator delete`.
void* TryAllocate(size_t size);

// While it lives, the next `operator new` of at most `size` bytes receives a block taken with TryAllocate. False when
// that allocation failed. The task priority level stays raised meanwhile, so that no notification function takes it.
class HandedOverBlock {
public:
    explicit HandedOverBlock(size_t size);
    HandedOverBlock(const HandedOverBlock&) = delete;
    HandedOverBlock& operator=(const HandedOverBlock&) = delete;
    // Frees the block if nothing took it.
    ~HandedOverBlock();

    explicit operator bool() const { return handedOver_; }

private:
    EFI_TPL previousTpl_;
    bool handedOver_ = false;
};

namespace fallible {

template <typename C>
concept Vector = std::same_as<C, std::vector<typename C::value_type>> && !std::same_as<typename C::value_type, bool>;

template <typename C>
concept String = std::same_as<C, std::basic_string<typename C::value_type>>;

template <typename C>
concept Container = Vector<C> || String<C>;

// The bytes that the container's allocator asks `operator new` for when its capacity must reach `count`, and the
// capacity that it ends with. The string rounds up to twice its old capacity and adds room for its terminator.
template <Container C>
size_t RequestFor(const C& container, size_t& count) {
    using T = typename C::value_type;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned elements take another operator new");
    if constexpr (String<C>) {
        const size_t old = container.capacity();
        if (count > old && count < 2 * old) count = std::min(2 * old, container.max_size());
        return (count + 1) * sizeof(T);
    } else {
        return count * sizeof(T);
    }
}

// The capacity to grow to for `count` elements: twice the size, as the container would grow by itself.
template <Container C>
size_t GrownCapacity(const C& container, size_t count) {
    const size_t size = container.size();
    const size_t doubled = size > container.max_size() - std::max<size_t>(size, 1) ? container.max_size()
                                                                                   : size + std::max<size_t>(size, 1);
    return std::max(count, doubled);
}

}  // namespace fallible

// Makes room for `count` elements in all.
template <fallible::Container C>
[[nodiscard]] bool TryReserve(C& container, size_t count) {
    if (count <= container.capacity()) return true;
    if (count > container.max_size()) return false;
    size_t capacity = count;
    const HandedOverBlock block(fallible::RequestFor(container, capacity));
    if (!block) return false;
    container.reserve(count);
    return true;
}

namespace fallible {

// Room for `count` elements, doubling where there is memory for it and growing only as far as needed where not.
template <Container C>
[[nodiscard]] bool Grow(C& container, size_t count) {
    if (count <= container.capacity()) return true;
    size_t grown = GrownCapacity(container, count);
    const size_t refused = RequestFor(container, grown);
    if (TryReserve(container, grown)) return true;
    // A second request as large as the one just refused would only be refused again.
    if constexpr (String<C>) {
        // A string's own reserve would double again; a new one reserves just what it is asked for.
        C exact;
        size_t exactCapacity = count;
        if (RequestFor(exact, exactCapacity) >= refused || !TryReserve(exact, count)) return false;
        exact.append(container);
        container.swap(exact);
        return true;
    } else {
        return count * sizeof(typename C::value_type) < refused && TryReserve(container, count);
    }
}

// An element from its constructor's arguments, or from its members' where it is an aggregate: not every compiler
// builds an aggregate from parentheses.
template <typename T, typename... Args>
T Make(Args&&... args) {
    if constexpr (std::is_constructible_v<T, Args...>) {
        return T(std::forward<Args>(args)...);
    } else {
        return T{std::forward<Args>(args)...};
    }
}

}  // namespace fallible

// A vector's emplace_back. A string appends one character or a string_view's worth, which may lie in the string itself.
template <fallible::Container C, typename... Args>
[[nodiscard]] bool TryAppend(C& container, Args&&... args) {
    if constexpr (fallible::Vector<C>) {
        if (container.size() == container.max_size()) return false;
        // The arguments may refer into the container, which growing moves.
        typename C::value_type element = fallible::Make<typename C::value_type>(std::forward<Args>(args)...);
        if (!fallible::Grow(container, container.size() + 1)) return false;
        container.push_back(std::move(element));
        return true;
    } else {
        using CharT = typename C::value_type;
        static_assert(sizeof...(Args) == 1, "a string appends one character or one view");
        if constexpr ((std::is_convertible_v<Args, CharT> && ...)) {
            if (!fallible::Grow(container, container.size() + 1)) return false;
            (container.push_back(static_cast<CharT>(args)), ...);
        } else {
            std::basic_string_view<CharT> text(std::forward<Args>(args)...);
            if (text.size() > container.max_size() - container.size()) return false;
            const CharT* const old = container.data();
            const bool inside = text.data() >= old && text.data() < old + container.size();
            const size_t offset = inside ? size_t(text.data() - old) : 0;
            if (!fallible::Grow(container, container.size() + text.size())) return false;
            if (inside) text = {container.data() + offset, text.size()};
            container.append(text);
        }
        return true;
    }
}

// Grows or shrinks to `count` elements, new ones made from `value` (or value-initialised).
template <fallible::Container C>
[[nodiscard]] bool TryResize(C& container, size_t count) {
    if (count > container.max_size() || !fallible::Grow(container, count)) return false;
    container.resize(count);
    return true;
}

template <fallible::Container C>
[[nodiscard]] bool TryResize(C& container, size_t count, const typename C::value_type& value) {
    if (count > container.max_size()) return false;
    // The value may lie in the container, which growing moves.
    const typename C::value_type copy = value;
    if (!fallible::Grow(container, count)) return false;
    container.resize(count, copy);
    return true;
}

// `count` value-initialised elements; null when memory is short.
template <typename T>
requires std::is_unbounded_array_v<T> std::unique_ptr<T> TryMakeUnique(size_t count) {
    return std::unique_ptr<T>(::new (std::nothrow) std::remove_extent_t<T>[count]());
}

// Null when memory is short. Freed by the unique_ptr's own `delete`.
template <typename T, typename... Args>
requires(!std::is_array_v<T>) std::unique_ptr<T> TryMakeUnique(Args&&... args) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned objects take another operator new");
    void* memory = TryAllocate(sizeof(T));
    if (!memory) return nullptr;
    return std::unique_ptr<T>(::new (memory) T(fallible::Make<T>(std::forward<Args>(args)...)));
}
