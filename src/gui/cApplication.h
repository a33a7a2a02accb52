// The application object: facts about the running program that its windows share.
#pragma once

#include <string>

class TApplication {
public:
    // The title that custom-kind messages show as their caption. Until the program sets one,
    // it is the base name of the executable without its extension.
    const std::wstring& Title() const { return FTitle; }
    void SetTitle(const std::wstring& title) { FTitle = title; }

private:
    friend TApplication& Application();
    TApplication();

    std::wstring FTitle;
};

// The process-wide application object, created on first request.
TApplication& Application();
