// The application object: facts about the running program that its windows share.
#pragma once

#include <windows.h>

#include "gui/Form.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TApplication {
public:
    // The title that custom-kind messages show as their caption. Until the program sets one,
    // it is the base name of the executable without its extension.
    const std::wstring& Title() const { return FTitle; }
    void SetTitle(const std::wstring& title) { FTitle = title; }

    // The help file as set by the program (a bare name is taken from the program's folder).
    const std::wstring& HelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::wstring& helpFile) { FHelpFile = helpFile; }

    // The window whose closing ends the program; none until the program creates it.
    TForm* MainForm() const { return FMainForm.get(); }
    void SetMainForm(std::unique_ptr<TForm> form) { FMainForm = std::move(form); }
    // Destroys the main window (and with it its pages) while the program's state still exists.
    void DestroyMainForm() { FMainForm.reset(); }

    // Runs the message loop until the main window is gone; returns at once without one.
    void Run();
    // Whether the main window is gone (or was never there): the program is ending.
    bool Terminated() const { return !FMainForm || !IsWindow(FMainForm->Handle()); }

    // The error box for the exception being handled, to be called from a catch block: the
    // exception's class name and text under the application's title, modal to the program's
    // windows. The program goes on after it.
    void HandleException() noexcept;
    // Where HandleException puts the text instead of the box, in a run that shows no window;
    // an empty one brings the box back.
    void SetExceptionSink(std::function<void(const std::wstring& text)> sink) { FExceptionSink = std::move(sink); }

    // Procedures asked before the main window closes; any of them may keep it open.
    void AddTerminateProc(std::function<bool()> proc) { FTerminateProcs.push_back(std::move(proc)); }
    bool CallTerminateProcs() const;

private:
    friend TApplication& Application();
    TApplication();

    std::wstring FTitle;
    std::wstring FHelpFile;
    std::unique_ptr<TForm> FMainForm;
    std::vector<std::function<bool()>> FTerminateProcs;
    std::function<void(const std::wstring& text)> FExceptionSink;
};

// The process-wide application object, created on first request.
TApplication& Application();
