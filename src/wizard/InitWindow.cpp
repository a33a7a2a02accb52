#include "wizard/InitWindow.h"

#include <memory>

#include "util/Processes.h"

namespace {

// The Latin "i" letters are part of the window's text as the users know it.
constexpr wchar_t kCaption[] = L"Зачекайте, iнiцiалiзацiя...";
constexpr UINT_PTR tAnimateProgress = 1;  // the animation timer's id
constexpr UINT kAnimateIntervalMs = 5;
constexpr int kBlockLoop = 100;  // positions the block runs through before it restarts

std::unique_ptr<TfrmWizardInitForm>& InitWindow() {
    static std::unique_ptr<TfrmWizardInitForm> window;
    return window;
}

}  // namespace

// Everything but the caption type as a new control has it.
TfrmWizardInitForm::TfrmWizardInitForm()
    : TForm({.Caption = kCaption, .ClientWidth = 297, .ClientHeight = 68, .Border = fbToolWindow}),
      xpSomeProgress(*this, {.Bounds = {8, 24, 281, 16}, .Properties = {.CaptionType = ctNone}, .Font = {.Bold = true}}) {
    CenterOnScreen();
    SetTimer(Handle(), tAnimateProgress, kAnimateIntervalMs, nullptr);
}

TfrmWizardInitForm::~TfrmWizardInitForm() {
    KillTimer(Handle(), tAnimateProgress);
}

LRESULT TfrmWizardInitForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == tAnimateProgress) {
        AnimateProgress();
        return 0;
    }
    return TForm::WndProc(message, wParam, lParam);
}

void TfrmWizardInitForm::AnimateProgress() {
    if (xpSomeProgress.Properties().Position == kBlockLoop) xpSomeProgress.SetPosition(0);
    xpSomeProgress.SetPosition(xpSomeProgress.Properties().Position + 1);
    // Further ticks come due while the messages are handled: they only move the block, so the
    // stack stays flat. The flag is not a member because the window may be closed meanwhile;
    // nothing of it is touched after the messages.
    static bool handlingMessages = false;
    if (handlingMessages) return;
    handlingMessages = true;
    ProcessMessages();
    handlingMessages = false;
}

void ShowInitWindow() {
    std::unique_ptr<TfrmWizardInitForm>& window = InitWindow();
    if (window) return;
    window = std::make_unique<TfrmWizardInitForm>();
    window->Show();
}

void CloseInitWindow() {
    InitWindow().reset();
}
