/*
 * Holds the two lookup tables for configuration classes and the property lists of the component
 * classes. CreateConfigElement finds a factory by class name in a name-to-factory table.
 * ComponentClassOf indexes a second table by operation type and returns a class name with a
 * dynamic_cast test. Each DescribeProperties publishes its base class's properties before its own,
 * and the TArmProps getters fall back on ProgrammName.
 */
#include "config/ComponentProperties.h"

#include <array>

namespace {

// Gives each registered class a plain function pointer that creates a default-constructed object.
template <class T>
std::unique_ptr<TInstallXMLConfigElement> Create() {
    return std::make_unique<T>();
}

// Uses dynamic_cast, so an object of a class derived from T also passes, and a null pointer gives
// false.
template <class T>
bool IsInstance(const TXMLStoredObject* object) {
    return dynamic_cast<const T*>(object) != nullptr;
}

// Names are compared exactly, in this order; a class that is not listed here cannot be created
// from its name.
const struct {
    const wchar_t* Name;
    std::unique_ptr<TInstallXMLConfigElement> (*Create)();
} RegisteredClasses[] = {
    {L"TInterfaceProps", Create<TInterfaceProps>},
    {L"TInstallComponentsProps", Create<TInstallComponentsProps>},
    {L"TServerProps", Create<TServerProps>},
    {L"TSchemeProps", Create<TSchemeProps>},
    {L"TArmProps", Create<TArmProps>},
    {L"TManagementScripts", Create<TManagementScripts>},
    {L"TArm1Props", Create<TArm1Props>},
    {L"TArm2Props", Create<TArm2Props>},
    {L"TArm3Props", Create<TArm3Props>},
    {L"TArm4Props", Create<TArm4Props>},
    {L"TArm5Props", Create<TArm5Props>},
    {L"TArm6Props", Create<TArm6Props>},
    {L"TArm7Props", Create<TArm7Props>},
    {L"TScheme1Props", Create<TScheme1Props>},
    {L"TScheme2Props", Create<TScheme2Props>},
    {L"TScheme3Props", Create<TScheme3Props>},
    {L"TScheme4Props", Create<TScheme4Props>},
    {L"TScheme5Props", Create<TScheme5Props>},
    {L"TInstantClient", Create<TInstantClient>},
    {L"TVideo1", Create<TVideo1>},
    {L"TVideo2", Create<TVideo2>},
    {L"TVideo3", Create<TVideo3>},
    {L"TVideo4", Create<TVideo4>},
    {L"TVideo5", Create<TVideo5>},
};

// Indexed by TOperationType, so the rows must follow the order of its values. A TVideo object
// passes none of the TArmN tests, since the video classes derive from TArmProps directly.
const std::array<TComponentClass, OperationTypeCount> ComponentClasses{{
    {L"TInterfaceProps", IsInstance<TInterfaceProps>},
    {L"TServerProps", IsInstance<TServerProps>},
    {L"TInstantClient", IsInstance<TInstantClient>},
    {L"TArm1Props", IsInstance<TArm1Props>},
    {L"TArm2Props", IsInstance<TArm2Props>},
    {L"TArm3Props", IsInstance<TArm3Props>},
    {L"TArm4Props", IsInstance<TArm4Props>},
    {L"TArm5Props", IsInstance<TArm5Props>},
    {L"TArm6Props", IsInstance<TArm6Props>},
    {L"TArm7Props", IsInstance<TArm7Props>},
    {L"TScheme1Props", IsInstance<TScheme1Props>},
    {L"TScheme2Props", IsInstance<TScheme2Props>},
    {L"TScheme3Props", IsInstance<TScheme3Props>},
    {L"TScheme4Props", IsInstance<TScheme4Props>},
    {L"TScheme5Props", IsInstance<TScheme5Props>},
    {L"TVideo1", IsInstance<TVideo1>},
    {L"TVideo2", IsInstance<TVideo2>},
    {L"TVideo3", IsInstance<TVideo3>},
    {L"TVideo4", IsInstance<TVideo4>},
    {L"TVideo5", IsInstance<TVideo5>},
}};

}  // namespace

// Each string is the name the property is published under, so renaming a field leaves it
// unchanged, while editing a string changes what is read.
void TInstallComponentsProps::DescribeProperties(TPublishedProperties& properties) {
    TConfigInstallElement::DescribeProperties(properties);
    properties.String(L"OperationTypeCaption", FOperationTypeCaption);
    properties.String(L"RegistryKey", FRegistryKey);
    properties.Integer(L"NeedFreeSpace", FNeedFreeSpace);
    properties.String(L"DefaultInstallPath", FDefaultInstallPath);
    properties.String(L"Tip", FTip);
    properties.String(L"BeforeInstallScript", FBeforeInstallScript);
    properties.String(L"AfterInstallScript", FAfterInstallScript);
    properties.String(L"BeforeUninstallScript", FBeforeUninstallScript);
    properties.String(L"AfterUnInstallScript", FAfterUnInstallScript);
    properties.String(L"BeforeRepairScript", FBeforeRepairScript);
    properties.String(L"AfterRepairScript", FAfterRepairScript);
}

// Adds the server's properties after all of those of TInstallComponentsProps.
void TServerProps::DescribeProperties(TPublishedProperties& properties) {
    TInstallComponentsProps::DescribeProperties(properties);
    properties.String(L"OraServerHomeName", FOraServerHomeName);
    properties.String(L"OracleSysPass", FOracleSysPass);
    properties.String(L"InstallServerIniFileName", FInstallServerIniFileName);
    properties.String(L"DBCAResponseFileName", FDBCAResponseFileName);
    properties.Boolean(L"IsServerXE", FIsServerXE);
    properties.String(L"OraDataPath", FOraDataPath);
    properties.String(L"OracleSID", FOracleSID);
}

void TSchemeProps::DescribeProperties(TPublishedProperties& properties) {
    TInstallComponentsProps::DescribeProperties(properties);
    properties.String(L"SchemePackageName", FSchemePackageName);
}

// FileName is published here once for every archive component, including the TArmProps family.
void TFromArchiveComponentProps::DescribeProperties(TPublishedProperties& properties) {
    TInstallComponentsProps::DescribeProperties(properties);
    properties.String(L"FileName", FFileName);
}

// An empty FileName falls back to ProgrammName: with FileName empty and ProgrammName "Arm", the
// archive name is "Arm".
std::wstring TArmProps::GetFileName() const { return FFileName.empty() ? FProgrammName : FFileName; }

std::wstring TArmProps::GetProgrammRegistryKeyName() const {
    return FProgrammRegistryKeyName.empty() ? FProgrammName : FProgrammRegistryKeyName;
}

std::wstring TArmProps::GetVersionFileName() const {
    return FVersionFileName.empty() ? FProgrammName : FVersionFileName;
}

// Calls TFromArchiveComponentProps first, so FileName and all the common properties are published
// before the program's own.
void TArmProps::DescribeProperties(TPublishedProperties& properties) {
    TFromArchiveComponentProps::DescribeProperties(properties);
    properties.String(L"ShortcutName", FShortcutName);
    properties.String(L"ProgrammRegistryKeyName", FProgrammRegistryKeyName);
    properties.String(L"VersionFileName", FVersionFileName);
    properties.String(L"HelpFileName", FHelpFileName);
    properties.String(L"ProgrammName", FProgrammName);
    properties.String(L"AdditionalUninstallFiles", FAdditionalUninstallFiles);
    properties.Boolean(L"IsNeedFirewallRegistration", FIsNeedFirewallRegistration);
}

// A linear search; the first entry with exactly that name wins, and a name that matches none
// throws EClassNotFound with the name in its message.
std::unique_ptr<TInstallXMLConfigElement> CreateConfigElement(const std::wstring& className) {
    for (const auto& registered : RegisteredClasses)
        if (className == registered.Name) return registered.Create();
    throw EClassNotFound(L"Class " + className + L" not found");
}

// at() throws std::out_of_range for a type outside the table instead of reading past it.
const TComponentClass& ComponentClassOf(TOperationType type) { return ComponentClasses.at(type); }
