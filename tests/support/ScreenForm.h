// A form for tests that read back from the screen what their controls paint.
#pragma once

#include "gui/Form.h"

// Kept above every other window, in the bottom-left corner away from the centred windows of
// other programs.
class TScreenForm : public TForm {
public:
    TScreenForm(int clientWidth, int clientHeight);

    // Shows the form above the others and paints it.
    void ShowOnTop();
    // Paints the form and every control on it now.
    void Repaint();
};
