#include "config/ThirdPartyProducts.h"

#include <windows.h>

#include <cwchar>

#include "config/ConfigController.h"
#include "util/Text.h"
#include "util/SystemFacts.h"
#include "util/FileSystem.h"
#include "util/Processes.h"

namespace {

// The program extensions a product's command line is cut after, in the order they are tried.
const wchar_t* const ProgramExtensions[] = {L".exe", L".msi", L".bat", L".cmd"};

std::wstring ProductsFolder(const std::wstring& setupDir = GetSetupDir()) { return setupDir + L"Files\\ThirdProducts\\"; }

}  // namespace

void TProduct::DescribeProperties(TPublishedProperties& properties) {
    TConfigListItem::DescribeProperties(properties);
    properties.String(L"Caption", FCaption);
    properties.String(L"Executable", FExecutable);
    properties.Boolean(L"x64", Fx64);
}

std::wstring TProduct::Executable() const { return ProductsFolder() + FExecutable; }

std::wstring TProduct::ProgramFile() const { return ProgramFile(GetSetupDir()); }

std::wstring TProduct::ProgramFile(const std::wstring& setupDir) const {
    // Only the configured text is searched, so a setup folder with a dot in its name cannot
    // cut the path short.
    for (const wchar_t* extension : ProgramExtensions) {
        const size_t found = FExecutable.find(extension);
        if (found != std::wstring::npos)
            return ProductsFolder(setupDir) + FExecutable.substr(0, found + std::wcslen(extension));
    }
    return {};
}

int TProduct::Run(IUserPrompt& prompt) const {
    const std::wstring programFile = ProgramFile();
    if (programFile.empty() || !FileExists(programFile)) {
        prompt.Warn(L"Не знайдено файл " + Executable());
        return 0;
    }
    if (Fx64 && !SystemFacts().IsWOW64() &&
        !prompt.ConfirmWarning(L"\"" + FCaption +
                               L"\" призначено для 64-розрядної системи,\r\n дана ситема 32 розрядна - тому можлива "
                               L"некоректна робота.\r\nЗапустити файл?"))
        return 0;
    // The program path is quoted, so that folders with blanks in their names (the medium's
    // own, for one) cannot make the system start some other program; the arguments follow
    // as configured.
    const std::wstring commandLine = L"\"" + programFile + L"\"" + Executable().substr(programFile.size());
    return RunProcess(commandLine, SW_SHOWDEFAULT, nullptr, {}, ProcessMessages);
}

TThirdPartyProducts::TThirdPartyProducts() {
    const TXmlNode element = RequiredChildNode(GetConfigController().GetConfigNodes().GetRoot(), L"ThirdPartyProducts");
    LoadItems(element);
    // Only an attribute replaces the caption: a child element Caption is not read here.
    if (const auto caption = element.Attribute(L"Caption")) FCaption = TrimText(*caption);
}

bool TThirdPartyProducts::AnySelected() const {
    for (size_t i = 0; i < Count(); ++i)
        if (Items(i).Selected()) return true;
    return false;
}

void TThirdPartyProducts::RunSelected(IUserPrompt& prompt) const {
    for (size_t i = 0; i < Count(); ++i)
        if (Items(i).Selected()) Items(i).Run(prompt);
}
