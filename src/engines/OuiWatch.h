// Oracle's installer goes on working in its own processes (oui.exe, Java's javaw.exe) after the
// setup program that started it has ended: finding them, ending them, and the watch that waits
// for them while the progress bar creeps on, asking the user when the wait grows too long.
#pragma once

#include <functional>
#include <string>

#include "core/InstallerInterfaces.h"

// Whether a process of Oracle's installer runs: one whose program is oui.exe or javaw.exe.
bool IsOuiRunning();
// Ends every process of Oracle's installer; true when at least one was ended.
bool KillOui();

class TOuiWatch {
public:
    // How long the installer may run before the user is asked, and again after each "No".
    static constexpr unsigned FirstLimitMinutes = 20;
    static constexpr unsigned FurtherLimitMinutes = 5;

    // note logs a line of the watch.
    TOuiWatch(IProgress& progress, IUserPrompt& prompt, std::function<void(const std::wstring&)> note)
        : FProgress(progress), FPrompt(prompt), FNote(std::move(note)) {}

    // Waits until no installer process runs, the bar creeping towards target and set to it at the
    // end. Past the limit the user is asked whether to end the installer: "Yes" ends it, "No"
    // waits five minutes more. Looks once a second (on the program's clock), keeping the windows
    // alive meanwhile. Success is judged afterwards, from the installer's logs.
    void Wait(int target);

private:
    IProgress& FProgress;
    IUserPrompt& FPrompt;
    std::function<void(const std::wstring&)> FNote;
};
