// Configuration elements: finding their element, reading and converting published properties.
#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "config/ConfigElements.h"
#include "config/ComponentProperties.h"
#include "core/InstallerCore.h"

namespace {

// Loads element classes straight from a configuration and checks how published properties are
// found, converted and reported when they are bad.
class ConfigElementsTest : public TConfigFixture {
protected:
    // Loads a fresh element of class T from the current configuration.
    template <class T>
    std::unique_ptr<T> Loaded() {
        auto element = std::make_unique<T>();
        // Load looks up the element for T in the configuration set by the last UseConfig, so that
        // call must come first. Any failure propagates out of Loaded.
        element->Load();
        return element;
    }

    // The message of the assertion that loading T raises.
    template <class T>
    std::wstring LoadFailure() {
        try {
            Loaded<T>();
        } catch (const Exception& e) {
            // Class name and message are joined so that tests can tell an assertion from a
            // conversion error. The partly loaded element is discarded.
            return std::wstring(e.ClassName()) + L": " + e.Message();
        }
        return L"no exception";
    }

    // Only the InstallComponents content and the extra top-level elements vary. The rest of the
    // document keeps TConfigText's defaults.
    void UseComponents(const std::wstring& components, const std::wstring& extra = {}) {
        TConfigText config;
        config.Components = components;
        config.Extra = extra;
        UseConfig(config.Text());
    }
};

TEST_F(ConfigElementsTest, AttributeAndChildElementLoadIdentically) {
    UseComponents(L"<Arm1Props OperationTypeCaption=\"АРМ диспетчера\" NeedFreeSpace=\"25\""
                  L" IsNeedFirewallRegistration=\"true\" ProgrammName=\"disp.exe\"/>");
    auto fromAttributes = Loaded<TArm1Props>();

    // In child-element form the caption's blanks are trimmed and TRUE in capitals is accepted, so
    // both forms load equal values.
    UseComponents(L"<Arm1Props><OperationTypeCaption> АРМ диспетчера </OperationTypeCaption>"
                  L"<NeedFreeSpace>25</NeedFreeSpace><IsNeedFirewallRegistration>TRUE</IsNeedFirewallRegistration>"
                  L"<ProgrammName>disp.exe</ProgrammName></Arm1Props>");
    auto fromChildren = Loaded<TArm1Props>();

    for (const auto* arm : {fromAttributes.get(), fromChildren.get()}) {
        EXPECT_EQ(arm->OperationTypeCaption(), L"АРМ диспетчера");
        EXPECT_EQ(arm->NeedFreeSpace(), 25);
        EXPECT_TRUE(arm->IsNeedFirewallRegistration());
        EXPECT_EQ(arm->ProgrammName(), L"disp.exe");
    }
}

// Arm1Props gives no FileName, ProgrammRegistryKeyName or VersionFileName, so all three getters
// fall back to its program name. Arm2Props gives its own values. InstantClient has neither, so its
// file name is empty.
TEST_F(ConfigElementsTest, FallBacksToProgrammName) {
    UseComponents(ArmElement(L"Arm1Props", L"A", L"a") +
                  L"<Arm2Props NeedFreeSpace=\"1\" IsNeedFirewallRegistration=\"False\" ProgrammName=\"b.exe\""
                  L" FileName=\"b.zip\" ProgrammRegistryKeyName=\"BKey\" VersionFileName=\"b.dll\"/>"
                  L"<InstantClient NeedFreeSpace=\"1\"/>");
    auto first = Loaded<TArm1Props>();
    EXPECT_EQ(first->GetFileName(), L"app.exe");
    EXPECT_EQ(first->GetProgrammRegistryKeyName(), L"app.exe");
    EXPECT_EQ(first->GetVersionFileName(), L"app.exe");
    auto second = Loaded<TArm2Props>();
    EXPECT_EQ(second->GetFileName(), L"b.zip");
    EXPECT_EQ(second->GetProgrammRegistryKeyName(), L"BKey");
    EXPECT_EQ(second->GetVersionFileName(), L"b.dll");
    EXPECT_EQ(Loaded<TInstantClient>()->GetFileName(), L"");
}

TEST_F(ConfigElementsTest, BadValuesNameClassAndProperty) {
    const struct {
        std::wstring Element;
        std::wstring Expected;
    } cases[] = {
        {L"<Arm1Props NeedFreeSpace=\"1\" IsNeedFirewallRegistration=\"1\"/>",
         L"EAssertionFailed: Property TArm1Props.IsNeedFirewallRegistration"},
        {L"<Arm1Props NeedFreeSpace=\"1\"/>", L"EAssertionFailed: Property TArm1Props.IsNeedFirewallRegistration"},
        {L"<Arm1Props NeedFreeSpace=\"many\" IsNeedFirewallRegistration=\"False\"/>",
         L"EConvertError: 'many' is not a valid integer value"},
        {L"<Arm1Props IsNeedFirewallRegistration=\"False\"/>", L"EConvertError: '' is not a valid integer value"},
    };
    // Booleans are matched by name regardless of case (true, TRUE, False all pass), so 1 is
    // rejected. A missing boolean fails too, naming class and property. A missing integer reaches
    // StrToInt as an empty string and fails conversion.
    for (const auto& c : cases) {
        UseComponents(c.Element);
        EXPECT_EQ(LoadFailure<TArm1Props>(), c.Expected) << testing::PrintToString(c.Element);
    }
    // yes is no more a boolean than 1 is, and the message names TServerProps.
    UseComponents(L"<ServerProps NeedFreeSpace=\"1\" IsServerXE=\"yes\"/>");
    EXPECT_EQ(LoadFailure<TServerProps>(), L"EAssertionFailed: Property TServerProps.IsServerXE");
}

TEST_F(ConfigElementsTest, MissingElementNamesElementAndParent) {
    UseComponents(L"");
    // With InstallComponents empty, the lookup fails naming both the element and its parent.
    EXPECT_EQ(LoadFailure<TArm1Props>(), L"EAssertionFailed: Node \"Arm1Props\" was not found on \"InstallComponents\", checkup");
}

TEST_F(ConfigElementsTest, FirstOfTwoElementsIsRead) {
    UseComponents(ArmElement(L"Arm3Props", L"Перший", L"one") + ArmElement(L"Arm3Props", L"Другий", L"two"));
    // Duplicate elements are not an error; the first one in document order is read.
    EXPECT_EQ(Loaded<TArm3Props>()->OperationTypeCaption(), L"Перший");
}

TEST_F(ConfigElementsTest, IntegersInTheirForms) {
    const struct {
        const wchar_t* Text;
        int Value;
    } cases[] = {{L"0", 0}, {L"-15", -15}, {L"+7", 7}, {L"$1F", 31}, {L"0x10", 16}, {L"2147483647", 2147483647},
                 {L"-2147483648", -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.Text), c.Value) << testing::PrintToString(std::wstring(c.Text));
    // A blank, a bare sign, inner blanks, trailing letters, one past the maximum, a bare $ and
    // decimals all throw EConvertError.
    for (const wchar_t* bad : {L"", L"-", L"1 2", L"12a", L"2147483648", L"$", L"1.5"})
        EXPECT_THROW(StrToInt(bad), EConvertError) << testing::PrintToString(std::wstring(bad));
}

TEST_F(ConfigElementsTest, InstallScriptEnumerationsAndSets) {
    const struct {
        const wchar_t* Operations;
        TOperationsTypeSet Expected;
    } cases[] = {
        {L"", {}},
        {L"[]", {}},
        {L"otFirstARM otSecondARM", {otFirstARM, otSecondARM}},
        {L"[otFirstARM,otFirstScheme]", {otFirstARM, otFirstScheme}},
        {L"[ OTDATABASE , otVideo5 ]", {otDatabase, otVideo5}},
    };
    // Enumeration names match regardless of case, as IATREPAIR and OTDATABASE show. A set may be
    // empty or bracketed, with commas or blanks as separators and padding around members.
    for (const auto& c : cases) {
        TConfigText config;
        // Operations is a child element here and an attribute in the bad cases, so both forms are
        // covered.
        config.InstallScript = std::wstring(L"<InstallScriptProps Action=\"IATREPAIR\" LastPage=\"wpResult\">") +
                               L"<Operations>" + c.Operations + L"</Operations></InstallScriptProps>";
        UseConfig(config.Text());
        auto script = Loaded<TInstallScriptProps>();
        EXPECT_EQ(script->Action(), iatRepair);
        EXPECT_EQ(script->LastPage(), wpResult);
        EXPECT_EQ(script->Operations(), c.Expected) << testing::PrintToString(std::wstring(c.Operations));
    }

    const struct {
        const wchar_t* Attributes;
        const wchar_t* Expected;
    } bad[] = {
        {L"Action=\"\" LastPage=\"wpNone\"", L"EAssertionFailed: Property TInstallScriptProps.Action"},
        {L"Action=\"iatInstall\" LastPage=\"wpNowhere\"", L"EAssertionFailed: Property TInstallScriptProps.LastPage"},
        {L"Action=\"iatInstall\" LastPage=\"wpNone\" Operations=\"otFirstARM, otTenthARM\"",
         L"EAssertionFailed: Property TInstallScriptProps.Operations"},
        {L"Action=\"iatInstall\" LastPage=\"wpNone\" Operations=\"[otFirstARM\"",
         L"EAssertionFailed: Property TInstallScriptProps.Operations"},
    };
    // An empty or unknown enumeration name, an unknown set member and an unclosed bracket each
    // fail naming the property.
    for (const auto& c : bad) {
        TConfigText config;
        config.InstallScript = std::wstring(L"<InstallScriptProps ") + c.Attributes + L"/>";
        UseConfig(config.Text());
        EXPECT_EQ(LoadFailure<TInstallScriptProps>(), c.Expected);
    }
}

TEST_F(ConfigElementsTest, RunElementsAreLoadedOnFirstRequestFromTheirParents) {
    TConfigText config;
    config.Extra = L"<Oracle><ManagementScripts SetNLS=\"alter system\"><DropSchema>drop user &amp;1 cascade;\r\n"
                   L"</DropSchema></ManagementScripts></Oracle>";
    UseConfig(config.Text());
    TCustomInstallParams& params = GetInstallerCore().GetParams();
    EXPECT_EQ(params.GetInterfaceProps().InstallerTitle(), L"Тест");
    // Repeated calls return the same object, so the element is loaded once and kept by the params.
    EXPECT_EQ(&params.GetInterfaceProps(), &params.GetInterfaceProps());
    // The entity is decoded and the trailing CR LF trimmed before DropSchema returns it.
    EXPECT_EQ(params.GetManagementScripts().DropSchema(), L"drop user &1 cascade;");
    EXPECT_EQ(params.GetManagementScripts().SetNLS(), L"alter system");
    EXPECT_EQ(params.GetLogonDatabase(), L"");
}

TEST_F(ConfigElementsTest, ClassRegistryKnowsTheTwentyFourClasses) {
    const wchar_t* names[] = {L"TInterfaceProps", L"TInstallComponentsProps", L"TServerProps", L"TSchemeProps",
                              L"TArmProps", L"TManagementScripts", L"TArm1Props", L"TArm2Props", L"TArm3Props",
                              L"TArm4Props", L"TArm5Props", L"TArm6Props", L"TArm7Props", L"TScheme1Props",
                              L"TScheme2Props", L"TScheme3Props", L"TScheme4Props", L"TScheme5Props",
                              L"TInstantClient", L"TVideo1", L"TVideo2", L"TVideo3", L"TVideo4", L"TVideo5"};
    // Each of the 24 names creates an object whose ClassName equals the name it was asked for.
    for (const wchar_t* name : names) EXPECT_EQ(CreateConfigElement(name)->ClassName(), std::wstring(name));
    // TInstallScriptProps loads directly above but cannot be created by name, and names are
    // matched case-sensitively.
    EXPECT_THROW(CreateConfigElement(L"TInstallScriptProps"), EClassNotFound);
    EXPECT_THROW(CreateConfigElement(L"tarm1props"), EClassNotFound);
}

}  // namespace
