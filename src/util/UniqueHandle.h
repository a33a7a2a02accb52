// One owner for every kind of Win32 handle, in the manner of WIL's unique_any: a move-only
// object that closes the handle it holds exactly once. Each kind is an alias naming the handle
// type, the function that closes it and the values that mean "no handle".
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

// EmptyValue is what an empty owner holds; OtherEmptyValues are further values that a failed
// call may return and that are never closed either (a file handle is INVALID_HANDLE_VALUE or null).
template <class THandle, auto Close, std::intptr_t EmptyValue, std::intptr_t... OtherEmptyValues>
class TUniqueAny {
public:
    TUniqueAny() = default;
    explicit TUniqueAny(THandle handle) noexcept : FHandle(handle) {}
    TUniqueAny(TUniqueAny&& other) noexcept : FHandle(other.Release()) {}
    TUniqueAny& operator=(TUniqueAny&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ~TUniqueAny() { Reset(); }
    TUniqueAny(const TUniqueAny&) = delete;
    TUniqueAny& operator=(const TUniqueAny&) = delete;

    THandle Get() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return !IsEmpty(FHandle); }

    // Closes what is held and takes the handle over.
    void Reset(THandle handle = Empty()) noexcept {
        const THandle old = std::exchange(FHandle, handle);
        if (!IsEmpty(old)) Close(old);
    }
    // Gives the handle up without closing it.
    [[nodiscard]] THandle Release() noexcept { return std::exchange(FHandle, Empty()); }
    // For APIs that return the handle through a pointer: closes what is held and hands out the slot.
    THandle* Put() noexcept {
        Reset();
        return &FHandle;
    }

private:
    static THandle Empty() noexcept { return reinterpret_cast<THandle>(EmptyValue); }
    static bool IsEmpty(THandle handle) noexcept {
        return handle == Empty() || ((handle == reinterpret_cast<THandle>(OtherEmptyValues)) || ...);
    }

    THandle FHandle = Empty();
};

// A kernel object (process, thread, event, mutex, token); the functions that make one return null on failure.
using TUniqueHandle = TUniqueAny<HANDLE, &CloseHandle, 0>;
// A file or device opened by CreateFile, which returns INVALID_HANDLE_VALUE (-1) on failure.
using TUniqueFile = TUniqueAny<HANDLE, &CloseHandle, -1, 0>;
// A toolhelp snapshot, INVALID_HANDLE_VALUE on failure.
using TUniqueSnapshot = TUniqueAny<HANDLE, &CloseHandle, -1, 0>;
// A FindFirstFile search, INVALID_HANDLE_VALUE on failure.
using TUniqueFindHandle = TUniqueAny<HANDLE, &FindClose, -1, 0>;
using TUniqueRegKey = TUniqueAny<HKEY, &RegCloseKey, 0>;
// The service control manager or a service.
using TUniqueServiceHandle = TUniqueAny<SC_HANDLE, &CloseServiceHandle, 0>;
using TUniqueModule = TUniqueAny<HMODULE, &FreeLibrary, 0>;
using TUniqueIcon = TUniqueAny<HICON, &DestroyIcon, 0>;
// A device context the program created (CreateCompatibleDC); a window's DC is a TWindowDC.
using TUniqueDC = TUniqueAny<HDC, &DeleteDC, 0>;
// A font, brush, pen or bitmap.
template <class TObject>
using TUniqueGdiObject = TUniqueAny<TObject, &DeleteObject, 0>;

// The DC of a window (of the screen for null), released to its window with the object.
class TWindowDC {
public:
    explicit TWindowDC(HWND window) noexcept : FWindow(window), FDC(GetDC(window)) {}
    ~TWindowDC() {
        if (FDC) ReleaseDC(FWindow, FDC);
    }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC Get() const noexcept { return FDC; }

private:
    HWND FWindow;
    HDC FDC;
};

// BeginPaint for the life of the object, EndPaint with it: the handling of one WM_PAINT.
class TPaintDC {
public:
    explicit TPaintDC(HWND window) noexcept : FWindow(window), FDC(BeginPaint(window, &FPaint)) {}
    ~TPaintDC() { EndPaint(FWindow, &FPaint); }
    TPaintDC(const TPaintDC&) = delete;
    TPaintDC& operator=(const TPaintDC&) = delete;
    HDC Get() const noexcept { return FDC; }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
    HDC FDC;
};

// A GDI object selected into a DC; the object it replaced is selected back with the owner, so
// that neither is deleted while the DC still holds it.
class TObjectSelection {
public:
    TObjectSelection(HDC dc, HGDIOBJ object) noexcept : FDC(dc), FPrevious(SelectObject(dc, object)) {}
    ~TObjectSelection() {
        if (FPrevious && FPrevious != HGDI_ERROR) SelectObject(FDC, FPrevious);
    }
    TObjectSelection(const TObjectSelection&) = delete;
    TObjectSelection& operator=(const TObjectSelection&) = delete;

private:
    HDC FDC;
    HGDIOBJ FPrevious;
};
