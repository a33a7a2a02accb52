/*
 * Backs the single application object: its caption comes from the executable's name, Run pumps
 * messages while the main window exists, and HandleException turns the exception in flight into
 * "ClassName: text". That text goes to the sink when one is set, and to a task-modal message box
 * when there is no sink or the sink throws.
 */
#include "gui/Application.h"

#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// Strips the folders and the last extension from the program's path. For C:\Tools\app.exe this
// gives app. A dot inside a folder name, as in C:\v1.2\app, lies before nameStart, so the name
// runs to the end.
std::wstring ExecutableBaseName() {
    const std::wstring path = ProgramFileName();
    const std::size_t nameStart = path.find_last_of(L"\\/") + 1;  // npos + 1 == 0
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t nameEnd = (dot == std::wstring::npos || dot < nameStart) ? path.size() : dot;
    return path.substr(nameStart, nameEnd - nameStart);
}

// The readable name of a C++ type ("std::bad_alloc").
std::wstring TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, which is freed by the unique_ptr, or null when the
    // name cannot be demangled; in that case the raw mangled name is decoded instead.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                            &std::free);
    return DecodeText(name ? name.get() : type.name(), CP_ACP);
}

// "ClassName: text" of the exception being handled.
std::wstring DescribeCurrentException() {
    try {
        // Rethrows the exception being handled so that the catch clauses below can sort it by
        // type. Outside a catch block there is none, and std::terminate is called.
        throw;
    } catch (const Exception& error) {
        return error.Describe();
    } catch (const std::exception& error) {
        return TypeName(typeid(error)) + L": " + DecodeText(error.what(), CP_ACP);
    } catch (...) {
        return L"Unknown exception";
    }
}

}  // namespace

TApplication::TApplication() : FTitle(ExecutableBaseName()) {}

void TApplication::Run() {
    // GetMessageW returns 0 on WM_QUIT and -1 on failure, and either ends the loop. The main
    // window's disappearance is checked before each wait.
    MSG msg;
    while (!Terminated() && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchWithPreview(msg);
}

void TApplication::HandleException() noexcept {
    std::wstring text;
    try {
        text = DescribeCurrentException();
    } catch (...) {
        // Out of memory: the box goes up without the text.
    }
    if (FExceptionSink) {
        try {
            FExceptionSink(text);
            return;
        } catch (...) {
            // The sink could not take it: the box is the last resort.
        }
    }
    MessageBoxW(nullptr, text.c_str(), FTitle.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

bool TApplication::CallTerminateProcs() const {
    // Stops at the first procedure that returns false, so later ones are not asked. With no
    // procedures registered the answer is true.
    for (const auto& proc : FTerminateProcs)
        if (!proc()) return false;
    return true;
}

TApplication& Application() {
    static TApplication application;
    return application;
}
