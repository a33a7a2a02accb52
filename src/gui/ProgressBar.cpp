/*
 * Wraps the system progress bar. Each getter and setter is a single message, so the control itself
 * holds the range and the position.
 */
#include "gui/ProgressBar.h"

#include <commctrl.h>

TProgressBar::TProgressBar(TControl& parent, const TControlParams& params) {
    const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);  // registers the window class on first use
    CreateHandle(PROGRESS_CLASSW, WS_CHILD, 0, parent.Handle(), params, {});
}

int TProgressBar::Max() const {
    // FALSE asks for the upper limit of the range.
    return static_cast<int>(SendMessageW(Handle(), PBM_GETRANGE, FALSE, 0));
}

void TProgressBar::SetMax(int max) {
    // The lower limit is set back to 0.
    SendMessageW(Handle(), PBM_SETRANGE32, 0, max);
}

int TProgressBar::Position() const {
    return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0));
}

void TProgressBar::SetPosition(int position) {
    SendMessageW(Handle(), PBM_SETPOS, position, 0);
}
