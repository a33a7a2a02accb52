/*
 * Registers each container window class once, binds each window to its object while it is created,
 * and routes messages. Children's notifications go back to their control objects, the window and
 * its children share one background brush, and resizing lays out the aligned children. WindowProc
 * is the system's entry point and hands each message to the virtual WndProc, which TForm overrides
 * and which ends in DefWindowProc.
 */
#include "gui/Container.h"

#include "gui/Application.h"
#include "util/Exceptions.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

void TContainer::RegisterContainerClass(const wchar_t* className) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    // An existing registration is kept, so each class name is registered once; GetClassInfoEx has
    // filled the struct, hence the reset.
    if (GetClassInfoExW(instance, className, &windowClass)) return;
    windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    // Without CS_DBLCLKS these windows would get no double-click messages.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &TContainer::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass)) RaiseLastOSError(std::wstring(L"RegisterClassEx ") + className);
}

LRESULT CALLBACK TContainer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the object that was given to CreateWindowEx as a TControl*, so it is
    // cast back through that type. Binding it here lets the messages that follow reach WndProc,
    // while messages before it find no object and go to DefWindowProc.
    if (message == WM_NCCREATE) {
        void* creator = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        static_cast<TContainer*>(static_cast<TControl*>(creator))->AttachHandle(window);
    }
    auto* self = static_cast<TContainer*>(FromHandle(window));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    // An exception must not cross the system's code: it goes to the application's handler, and the
    // message returns 0.
    try {
        result = self->WndProc(message, wParam, lParam);
    } catch (...) {
        Application().HandleException();
    }
    // After the last message the binding is dropped, so FromHandle no longer finds the object and
    // its destructor, seeing no handle, destroys nothing.
    if (message == WM_NCDESTROY) self->DetachHandle();
    return result;
}

LRESULT TContainer::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // A menu or accelerator command has no control window, finds no object and falls to
        // DefWindowProc.
        if (TControl* control = FromHandle(reinterpret_cast<HWND>(lParam))) {
            control->Command(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (TControl* control = FromHandle(header.hwndFrom)) return control->Notify(header);
        break;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (TControl* control = FromHandle(item.hwndItem)) {
            control->DrawItem(item);
            return TRUE;
        }
        break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        const auto dc = reinterpret_cast<HDC>(wParam);
        const auto child = reinterpret_cast<HWND>(lParam);
        // A control's own brush wins; without one, static and button children get ChildBackground.
        if (TControl* control = FromHandle(child))
            if (HBRUSH brush = control->ControlColor(dc)) return reinterpret_cast<LRESULT>(brush);
        // Edit and list boxes keep the window colour; everything else shows this window's background.
        if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORLISTBOX)
            return reinterpret_cast<LRESULT>(ChildBackground(dc, child));
        break;
    }
    case WM_ERASEBKGND: {
        const auto dc = reinterpret_cast<HDC>(wParam);
        RECT client{};
        GetClientRect(Handle(), &client);
        // The same brush the children get, with this window as the one painted.
        FillRect(dc, &client, ChildBackground(dc, Handle()));
        return TRUE;
    }
    case WM_SETCURSOR:
        // Only over the client area of one of our controls that names a cursor; otherwise the
        // default handling sets the class cursor.
        if (LOWORD(lParam) == HTCLIENT)
            if (const TControl* control = FromHandle(reinterpret_cast<HWND>(wParam)))
                if (HCURSOR cursor = control->Cursor()) {
                    SetCursor(cursor);
                    return TRUE;
                }
        break;
    case WM_SIZE:
        // Layout first, so OnResize sees the children in their new places.
        AlignControls();
        if (OnResize) OnResize();
        return 0;
    }
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

HBRUSH TContainer::ChildBackground(HDC dc, HWND painted) {
    // DefWindowProc answers WM_CTLCOLORSTATIC by setting dc's colours and returning the system's
    // brush; an override can return another brush.
    return reinterpret_cast<HBRUSH>(
        DefWindowProcW(Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(painted)));
}

void TContainer::AlignControls() {
    RECT free{};
    GetClientRect(Handle(), &free);
    // Edges first, in this order, then what is left goes to the client-aligned controls.
    constexpr std::array kOrder{alTop, alBottom, alLeft, alRight, alClient};
    for (const TAlign align : kOrder) {
        // Controls along one edge keep the order in which they stand from that edge.
        std::vector<std::pair<HWND, RECT>> aligned;
        for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const TControl* control = FromHandle(child);
            // Only our controls with this alignment whose own WS_VISIBLE bit is set; the parents'
            // visibility does not count here.
            if (!control || control->Align() != align || !(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
            RECT own{};
            GetWindowRect(child, &own);
            aligned.emplace_back(child, own);
        }
        // Sorted by current screen position; for alClient every pair compares equal, so those
        // controls keep the child-list order.
        std::ranges::stable_sort(aligned, [align](const auto& a, const auto& b) {
            switch (align) {
            case alTop: return a.second.top < b.second.top;
            case alBottom: return a.second.bottom > b.second.bottom;
            case alLeft: return a.second.left < b.second.left;
            case alRight: return a.second.right > b.second.right;
            default: return false;
            }
        });
        // Each control keeps its size across its edge and spans what is free along it. Example:
        // client 500×400, a 30-high alTop and a 100-wide alLeft give (0,0)-(500,30) and
        // (0,30)-(100,400), and an alClient control gets (100,30)-(500,400).
        for (const auto& [child, own] : aligned) {
            const int width = own.right - own.left;
            const int height = own.bottom - own.top;
            RECT place = free;
            switch (align) {
            case alTop: place.bottom = free.top + height; free.top = place.bottom; break;
            case alBottom: place.top = free.bottom - height; free.bottom = place.top; break;
            case alLeft: place.right = free.left + width; free.left = place.right; break;
            case alRight: place.left = free.right - width; free.right = place.left; break;
            default: break;
            }
            SetWindowPos(child, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}
