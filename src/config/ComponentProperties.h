// The installable components: one class per operation type, each read from its element under
// InstallComponents, and the registry that creates them from their class names.
#pragma once

#include <memory>
#include <string>

#include "config/ConfigElements.h"

// The properties every installable component has, filled by DescribeProperties; the getters return
// what was loaded, with no fallback.
class TInstallComponentsProps : public TConfigInstallElement {
public:
    NORVIK_CLASS_NAME(TInstallComponentsProps)
    const std::wstring& OperationTypeCaption() const { return FOperationTypeCaption; }
    const std::wstring& RegistryKey() const { return FRegistryKey; }
    // Read as an integer property; 0 until loaded.
    int NeedFreeSpace() const { return FNeedFreeSpace; }
    const std::wstring& DefaultInstallPath() const { return FDefaultInstallPath; }
    const std::wstring& Tip() const { return FTip; }
    // The scripts are held only as loaded strings; nothing here runs them.
    const std::wstring& BeforeInstallScript() const { return FBeforeInstallScript; }
    const std::wstring& AfterInstallScript() const { return FAfterInstallScript; }
    const std::wstring& BeforeUninstallScript() const { return FBeforeUninstallScript; }
    const std::wstring& AfterUnInstallScript() const { return FAfterUnInstallScript; }
    const std::wstring& BeforeRepairScript() const { return FBeforeRepairScript; }
    const std::wstring& AfterRepairScript() const { return FAfterRepairScript; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    std::wstring FOperationTypeCaption, FRegistryKey, FDefaultInstallPath, FTip;
    int FNeedFreeSpace = 0;
    std::wstring FBeforeInstallScript, FAfterInstallScript, FBeforeUninstallScript, FAfterUnInstallScript,
        FBeforeRepairScript, FAfterRepairScript;
};

// A server component, with the Oracle settings it is installed with on top of the common ones.
class TServerProps : public TInstallComponentsProps {
public:
    NORVIK_CLASS_NAME(TServerProps)
    const std::wstring& OraServerHomeName() const { return FOraServerHomeName; }
    const std::wstring& OracleSysPass() const { return FOracleSysPass; }
    const std::wstring& InstallServerIniFileName() const { return FInstallServerIniFileName; }
    const std::wstring& DBCAResponseFileName() const { return FDBCAResponseFileName; }
    bool IsServerXE() const { return FIsServerXE; }
    const std::wstring& OraDataPath() const { return FOraDataPath; }
    const std::wstring& OracleSID() const { return FOracleSID; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    std::wstring FOraServerHomeName, FOracleSysPass, FInstallServerIniFileName, FDBCAResponseFileName;
    bool FIsServerXE = false;
    std::wstring FOraDataPath, FOracleSID;
};

// A component that carries a scheme package name; TScheme1Props to TScheme5Props derive from it.
class TSchemeProps : public TInstallComponentsProps {
public:
    NORVIK_CLASS_NAME(TSchemeProps)
    const std::wstring& SchemePackageName() const { return FSchemePackageName; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    std::wstring FSchemePackageName;
};

// The common base of components installed from an archive. It has no NORVIK_CLASS_NAME of its own
// and is not in the name registry, so only its subclasses are created by name.
class TFromArchiveComponentProps : public TInstallComponentsProps {
public:
    // The ZIP archive the component is installed from.
    virtual std::wstring GetFileName() const { return FFileName; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;
    // Protected so that TArmProps can read the stored value in its GetFileName override.
    std::wstring FFileName;
};

// A program installed from an archive; several of its names default to ProgrammName when their own
// property is left empty.
class TArmProps : public TFromArchiveComponentProps {
public:
    NORVIK_CLASS_NAME(TArmProps)
    // The stored FileName, or ProgrammName when it is empty.
    std::wstring GetFileName() const override;
    const std::wstring& ShortcutName() const { return FShortcutName; }
    // ProgrammRegistryKeyName, or ProgrammName when it is empty.
    std::wstring GetProgrammRegistryKeyName() const;
    // VersionFileName, or ProgrammName when it is empty.
    std::wstring GetVersionFileName() const;
    const std::wstring& HelpFileName() const { return FHelpFileName; }
    // The fallback for GetFileName, GetProgrammRegistryKeyName and GetVersionFileName.
    const std::wstring& ProgrammName() const { return FProgrammName; }
    const std::wstring& AdditionalUninstallFiles() const { return FAdditionalUninstallFiles; }
    bool IsNeedFirewallRegistration() const { return FIsNeedFirewallRegistration; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    std::wstring FShortcutName, FProgrammRegistryKeyName, FVersionFileName, FHelpFileName, FProgrammName,
        FAdditionalUninstallFiles;
    bool FIsNeedFirewallRegistration = false;
};

// Adds nothing to an archive component but a class of its own, so it can be registered and tested
// by type.
class TInstantClient : public TFromArchiveComponentProps {
public:
    NORVIK_CLASS_NAME(TInstantClient)
};

// Declares an empty subclass; each gets its own class so that ComponentClassOf can tell the
// operation types apart by dynamic_cast.
#define NORVIK_COMPONENT_CLASS(Name, Base) \
    class Name : public Base {             \
    public:                                \
        NORVIK_CLASS_NAME(Name)            \
    };
// The video components reuse all of the properties of TArmProps.
NORVIK_COMPONENT_CLASS(TArm1Props, TArmProps)
NORVIK_COMPONENT_CLASS(TArm2Props, TArmProps)
NORVIK_COMPONENT_CLASS(TArm3Props, TArmProps)
NORVIK_COMPONENT_CLASS(TArm4Props, TArmProps)
NORVIK_COMPONENT_CLASS(TArm5Props, TArmProps)
NORVIK_COMPONENT_CLASS(TArm6Props, TArmProps)
NORVIK_COMPONENT_CLASS(TArm7Props, TArmProps)
NORVIK_COMPONENT_CLASS(TVideo1, TArmProps)
NORVIK_COMPONENT_CLASS(TVideo2, TArmProps)
NORVIK_COMPONENT_CLASS(TVideo3, TArmProps)
NORVIK_COMPONENT_CLASS(TVideo4, TArmProps)
NORVIK_COMPONENT_CLASS(TVideo5, TArmProps)
NORVIK_COMPONENT_CLASS(TScheme1Props, TSchemeProps)
NORVIK_COMPONENT_CLASS(TScheme2Props, TSchemeProps)
NORVIK_COMPONENT_CLASS(TScheme3Props, TSchemeProps)
NORVIK_COMPONENT_CLASS(TScheme4Props, TSchemeProps)
NORVIK_COMPONENT_CLASS(TScheme5Props, TSchemeProps)
#undef NORVIK_COMPONENT_CLASS

// Creates an object of the registered class of that name (not yet loaded);
// EClassNotFound for a name that is not registered.
std::unique_ptr<TInstallXMLConfigElement> CreateConfigElement(const std::wstring& className);

// The component class of an operation type: its name and the test whether an object is of it
// (or of a class derived from it).
struct TComponentClass {
    // The class name, spelled as in the name registry used by CreateConfigElement.
    const wchar_t* Name;
    // Built on dynamic_cast, so a null object is never an instance.
    bool (*IsInstance)(const TXMLStoredObject* object);
};
// Throws std::out_of_range for a type that has no row.
const TComponentClass& ComponentClassOf(TOperationType type);
