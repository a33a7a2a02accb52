// A minimal owning pointer to a COM interface, and COM in a thread for the life of an object.
#pragma once

#include <objbase.h>
#include <unknwn.h>
#include <utility>

template <class T>
class TComPtr {
public:
    TComPtr() = default;
    TComPtr(const TComPtr& other) : FPtr(other.FPtr) { if (FPtr) FPtr->AddRef(); }
    TComPtr(TComPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    ~TComPtr() { Reset(); }
    TComPtr& operator=(TComPtr other) noexcept { std::swap(FPtr, other.FPtr); return *this; }

    // Takes over a reference that the callee already counted.
    static TComPtr Attach(T* ptr) { TComPtr result; result.FPtr = ptr; return result; }

    void Reset() { if (FPtr) { FPtr->Release(); FPtr = nullptr; } }
    T* Get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    // For out parameters: releases what is held and hands out the slot.
    T** Put() { Reset(); return &FPtr; }

    template <class U>
    TComPtr<U> As(REFIID iid) const {
        TComPtr<U> result;
        if (FPtr) FPtr->QueryInterface(iid, reinterpret_cast<void**>(result.Put()));
        return result;
    }

private:
    T* FPtr = nullptr;
};

// COM in this thread for the life of the object.
class TComInitialization {
public:
    TComInitialization() : FInitialized(SUCCEEDED(CoInitialize(nullptr))) {}
    ~TComInitialization() {
        if (FInitialized) CoUninitialize();
    }
    TComInitialization(const TComInitialization&) = delete;
    TComInitialization& operator=(const TComInitialization&) = delete;

private:
    bool FInitialized;
};
