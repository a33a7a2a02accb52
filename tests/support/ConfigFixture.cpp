/*
 * Builds params.xml text from parts and provides the fixture that installs it. The constructor
 * points ALLUSERSPROFILE into the temporary folder. UseConfig and Initialize replace the
 * configuration controller after releasing any core. The destructor clears both and restores the
 * variable.
 */
#include "ConfigFixture.h"

#include <windows.h>

#include "config/ConfigController.h"
#include "core/InstallerCore.h"
#include "config/InstallerTypes.h"

std::wstring TConfigText::Text() const {
    // The order inside Root and its attributes: GUI (InterfaceProps, ComponentTree,
    // WizardPageParams), InstallComponents, then the install script, the products and Extra.
    return L"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<" + Root + RootAttributes + L">\r\n"
           L"<GUI><InterfaceProps InstallerTitle=\"Тест\"" + InterfaceAttributes + L"/><ComponentTree>" + Tree + L"</ComponentTree>"
           L"<WizardPageParams>" + PageParams + L"</WizardPageParams></GUI>\r\n"
           L"<InstallComponents>" + Components + L"</InstallComponents>\r\n" + InstallScript + L"\r\n" +
           Products + L"\r\n" + Extra + L"</" + Root + L">\r\n";
}

std::wstring TConfigText::AllPageParams() {
    std::wstring params;
    for (size_t n = 0; n < WizardPageNames().size(); ++n) {
        const std::wstring number = std::to_wstring(n);
        // For n = 3 this gives CaptionBold "Заголовок 3", Caption "Опис 3" and HelpContext 103.
        params += L"<" + WizardPageNames()[n] + L" CaptionBold=\"" + (n == wpWelcome ? L"" : L"Заголовок " + number) +
                  L"\" Caption=\"Опис " + number + L"\" HelpContext=\"" + std::to_wstring(100 + n) + L"\"/>";
    }
    return params;
}

std::wstring ArmElement(const std::wstring& name, const std::wstring& caption, const std::wstring& registryKey,
                        const std::wstring& extraAttributes) {
    return L"<" + name + L" OperationTypeCaption=\"" + caption + L"\" RegistryKey=\"" + registryKey +
           L"\" NeedFreeSpace=\"10\" ProgrammName=\"app.exe\" IsNeedFirewallRegistration=\"False\"" +
           extraAttributes + L"/>";
}

std::wstring SchemeElement(const std::wstring& name, const std::wstring& caption, const std::wstring& registryKey) {
    return L"<" + name + L" OperationTypeCaption=\"" + caption + L"\" RegistryKey=\"" + registryKey +
           L"\" NeedFreeSpace=\"1\" SchemePackageName=\"scheme.spz\"/>";
}

std::wstring ServerElement(const std::wstring& caption, const std::wstring& registryKey, bool isServerXE) {
    return L"<ServerProps OperationTypeCaption=\"" + caption + L"\" RegistryKey=\"" + registryKey +
           L"\" NeedFreeSpace=\"2000\" IsServerXE=\"" + (isServerXE ? L"True" : L"False") +
           L"\" OracleSID=\"NORVIK\" OraServerHomeName=\"OraHome\" OracleSysPass=\"sys\"/>";
}

TConfigFixture::TConfigFixture() {
    wchar_t saved[MAX_PATH] = L"";
    // If the variable is unset or longer than the buffer, nothing is written and the saved value
    // stays empty.
    GetEnvironmentVariableW(L"ALLUSERSPROFILE", saved, MAX_PATH);
    FSavedAllUsersProfile = saved;
    SetEnvironmentVariableW(L"ALLUSERSPROFILE", FTemp.Path().c_str());
}

TConfigFixture::~TConfigFixture() {
    // The core is released before the configuration is cleared, the same order UseConfig keeps.
    ReleaseInstallerCore();
    SetConfigController(nullptr);
    SetEnvironmentVariableW(L"ALLUSERSPROFILE", FSavedAllUsersProfile.c_str());
}

void TConfigFixture::UseConfig(const std::wstring& xml) {
    ReleaseInstallerCore();
    // The previous controller is dropped before the new text is parsed.
    SetConfigController(nullptr);
    SetConfigController(TConfigController::FromText(xml));
}

void TConfigFixture::Initialize(const std::wstring& xml) {
    UseConfig(xml);
    // A dynamic_cast to a reference throws std::bad_cast when the core is of another type.
    dynamic_cast<TInstallerCore&>(GetInstallerCore()).LoadConfiguration();
}
