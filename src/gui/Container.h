// The base of our windows that hold controls (forms and panels): one window class per kind,
// a window procedure that reflects the children's notifications back to them, one background
// that the window and its children share, and the layout of aligned children whenever the
// window is resized. What a handler throws ends in the application's error box, never in the
// system's code that called the window procedure.
#pragma once

#include "gui/Control.h"

#include <functional>

class TContainer : public TControl {
public:
    // Places the aligned children along the edges (those along one edge in the order in which they
    // stand from it) and in the rest of the client area.
    void AlignControls();

    // Prepares dc for painting the background of `painted` (this window or one inside it) and
    // returns the brush to fill it with, aligned so that it continues this window's background.
    // By default the system's dialog colour.
    virtual HBRUSH ChildBackground(HDC dc, HWND painted);

    // After the window has been resized and its aligned children laid out.
    std::function<void()> OnResize;

protected:
    TContainer() = default;
    // Registers the window class on first use and creates the window.
    template <class TParams>
    void CreateContainer(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, const TParams& params,
                         const std::wstring& text) {
        RegisterContainerClass(className);
        CreateHandle(className, style, exStyle, parent, params, text);
    }
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static void RegisterContainerClass(const wchar_t* className);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
