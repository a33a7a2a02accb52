#include "gui/Application.h"
#include "util/FileSystem.h"



namespace {

std::wstring ExecutableBaseName() {
    const std::wstring path = ProgramFileName();
    const std::size_t nameStart = path.find_last_of(L"\\/") + 1;  // npos + 1 == 0
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t nameEnd = (dot == std::wstring::npos || dot < nameStart) ? path.size() : dot;
    return path.substr(nameStart, nameEnd - nameStart);
}

}  // namespace

TApplication::TApplication() : FTitle(ExecutableBaseName()) {}

void TApplication::Run() {
    MSG msg;
    while (FMainForm && IsWindow(FMainForm->Handle()) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!PreTranslateMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

bool TApplication::CallTerminateProcs() const {
    for (const auto& proc : FTerminateProcs)
        if (!proc()) return false;
    return true;
}

TApplication& Application() {
    static TApplication application;
    return application;
}
