// Reference counting for the toolkit's views, controllers, layouts and listeners.
#pragma once

#include <cstdint>
#include <utility>

class CRefCounted {
public:
    CRefCounted(const CRefCounted&) = delete;
    CRefCounted& operator=(const CRefCounted&) = delete;

    void AddRef() { ++references_; }
    void Release() {
        if (--references_ != 0) return;
        // Code that the destructor calls may hold the object for a moment; that must not delete it again.
        references_ = kDying;
        delete this;
    }
    int32_t ReferenceCount() const { return references_; }

protected:
    explicit CRefCounted(int32_t references = 1) : references_(references) {}
    virtual ~CRefCounted() = default;

private:
    static constexpr int32_t kDying = INT32_MAX / 2;
    int32_t references_;
};

// Holds one reference. As a local it keeps an object alive through a call that may drop its other references.
template <typename T>
class Ref {
public:
    constexpr Ref() = default;
    explicit Ref(T* object) : object_(object) {
        if (object_) object_->AddRef();
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_) object_->Release();
    }

    // Takes over the creator's reference.
    static Ref Adopt(T* object) {
        Ref ref;
        ref.object_ = object;
        return ref;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

template <typename T, typename... Args>
Ref<T> MakeRef(Args&&... args) {
    return Ref<T>::Adopt(new T(std::forward<Args>(args)...));
}
