/*
 * Places and paints a test form. ShowOnTop moves it topmost to the left edge with its bottom at
 * the bottom of the screen, keeping its size; Repaint forces a synchronous paint of the form and
 * all its children, then runs pending messages.
 */
#include "ScreenForm.h"

#include "util/Processes.h"

TScreenForm::TScreenForm(int clientWidth, int clientHeight)
    : TForm({.Caption = L"Screen", .ClientWidth = clientWidth, .ClientHeight = clientHeight}) {}

void TScreenForm::ShowOnTop() {
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    // For example, a 768-pixel-high screen and a 200-pixel-high window give y = 568.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top), 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW);
    Repaint();
}

void TScreenForm::Repaint() {
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ProcessMessages();
}
