// A test fixture that makes a params.xml text the run's configuration, with a fresh installer
// core, a sandboxed registry and the log folder inside a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "RegistrySandbox.h"
#include "TempFolder.h"

// A complete params.xml around the given parts; every other top-level element is minimal.
struct TConfigText {
    std::wstring Tree;        // the content of ComponentTree
    std::wstring Components;  // the content of InstallComponents
    std::wstring Root = L"Config";
    std::wstring RootAttributes = L" ConfigVersion=\"1.0\"";
    std::wstring Extra;  // further top-level elements
    std::wstring PageParams = AllPageParams();  // the content of WizardPageParams
    std::wstring InstallScript = L"<InstallScriptProps Action=\"iatUnknown\" LastPage=\"wpNone\" Operations=\"\"/>";
    std::wstring InterfaceAttributes;  // added to InterfaceProps after InstallerTitle="Тест"
    std::wstring Products = L"<ThirdPartyProducts/>";  // the whole ThirdPartyProducts element
    std::wstring Text() const;

    // One element per page: CaptionBold "Заголовок <n>", Caption "Опис <n>", HelpContext 100 + n
    // for the page of ordinal n; the welcome page's CaptionBold is empty.
    static std::wstring AllPageParams();
};

// A component element with every required value valid; Extra adds attributes or children.
std::wstring ArmElement(const std::wstring& name, const std::wstring& caption, const std::wstring& registryKey,
                        const std::wstring& extraAttributes = {});
std::wstring SchemeElement(const std::wstring& name, const std::wstring& caption, const std::wstring& registryKey);
std::wstring ServerElement(const std::wstring& caption, const std::wstring& registryKey, bool isServerXE);

class TConfigFixture : public testing::Test {
protected:
    TConfigFixture();
    ~TConfigFixture() override;

    // Parses the text as the run's configuration (no core yet).
    void UseConfig(const std::wstring& xml);
    // UseConfig, then a fresh core with the configuration loaded (no wizard window).
    void Initialize(const std::wstring& xml);

    TTempFolder FTemp;
    TRegistrySandbox FRegistry;

private:
    std::wstring FSavedAllUsersProfile;
};
