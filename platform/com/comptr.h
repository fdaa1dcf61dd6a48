// ComPtr: the one RAII holder of an interface reference.
//
//   ComPtr<IFoo> a = ComPtr<IFoo>::Adopt(raw);   // takes over the reference `raw` carries
//   ComPtr<IFoo> b = ComPtr<IFoo>::Share(raw);   // adds a reference of its own
//   obj->GetFoo(a.Put());                        // out-parameter: releases, then receives
//   ComPtr<IBar> bar; a.As(&bar);                // QueryInterface
//   IFoo* handed = a.Detach();                   // gives the reference away
#pragma once

#include <utility>

#include "platform/com/unknown.h"

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(const ComPtr& other) : ptr_(other.ptr_) { AddRefIf(); }
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <class U>
    ComPtr(ComPtr<U>&& other) noexcept : ptr_(other.Detach()) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other)
    {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    static ComPtr Adopt(T* p)
    {
        ComPtr c;
        c.ptr_ = p;
        return c;
    }
    static ComPtr Share(T* p)
    {
        ComPtr c;
        c.ptr_ = p;
        c.AddRefIf();
        return c;
    }

    T* Get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

    // Releases what is held and returns the slot for a call that hands out a reference.
    T** Put()
    {
        Reset();
        return &ptr_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    T* Detach() { return std::exchange(ptr_, nullptr); }
    void Reset()
    {
        if (T* p = std::exchange(ptr_, nullptr))
            p->Release();
    }
    void Swap(ComPtr& other) noexcept { std::swap(ptr_, other.ptr_); }

    // QueryInterface for U; `out` receives the result or null.
    template <class U>
    HRESULT As(ComPtr<U>* out) const
    {
        if (ptr_ == nullptr) {
            *out = nullptr;
            return E_POINTER;
        }
        return ptr_->QueryInterface(IidOf<U>, out->PutVoid());
    }

    // Copies the reference into a caller's out-parameter (adds one reference).
    HRESULT CopyTo(T** out) const
    {
        if (out == nullptr)
            return E_POINTER;
        *out = ptr_;
        if (ptr_)
            ptr_->AddRef();
        return S_OK;
    }

private:
    void AddRefIf()
    {
        if (ptr_)
            ptr_->AddRef();
    }
    T* ptr_ = nullptr;
};

template <class T, class U>
bool operator==(const ComPtr<T>& a, const ComPtr<U>& b)
{
    return static_cast<const void*>(a.Get()) == static_cast<const void*>(b.Get());
}
