// The initialisation window: a small tool window with an endlessly sweeping progress block,
// shown while the installer core loads the configuration and reads the registry.
#pragma once

#include "gui/Form.h"
#include "gui/GradientProgress.h"

class TfrmWizardInitForm : public TForm {
public:
    TfrmWizardInitForm();
    ~TfrmWizardInitForm() override;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // One timer step: the block moves on by one and restarts at the left after 100.
    void AnimateProgress();

    TXProgress xpSomeProgress;
};

// Creates and shows the window unless it is already there; it has no owner and is not modal.
void ShowInitWindow();
// Destroys the window, if there is one.
void CloseInitWindow();
