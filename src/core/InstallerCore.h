// The installer core: the one object that owns the run's shared state (run parameters,
// operation-type table, component tree, installed products, install list, current action,
// log file name) and turns a machine that passed the start-up checks into a running setup.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "config/ComponentTree.h"
#include "config/InstallParams.h"
#include "config/InstallerTypes.h"
#include "config/OperationTypes.h"
#include "core/InstallOperations.h"
#include "core/InstallerInterfaces.h"
#include "log/InstallLog.h"

class TArmProps;
class TSchemeProps;
struct TCommandLine;
class TInstalledProgramInfoList;
class TXMLStoredObject;

// The core seen as the environment of install engines and checks.
class IInstallManager {
public:
    virtual ~IInstallManager() = default;
    virtual std::wstring GetLogFileName() const = 0;
    virtual std::wstring GetLogFolder() const = 0;
    virtual TArmProps* GetArmProps(TOperationType type) const = 0;
    virtual std::wstring GetSetupDir() const = 0;
    virtual std::wstring GetInstantClientFileName() const = 0;
    virtual std::wstring GetOraServerHomeName() const = 0;
    virtual std::wstring GetOracleSysPass() const = 0;
    virtual std::wstring GetInstallServerIniFileName() const = 0;
    virtual std::wstring GetDBCAResponseFileName() const = 0;
    virtual bool IsServerXE() const = 0;
    virtual std::wstring GetOraDataPath() const = 0;
    virtual std::wstring GetOracleSID() const = 0;
    virtual TSchemeProps* GetSchemeProps(TOperationType type) const = 0;
    virtual std::wstring GetRegistryKey(TOperationType type) const = 0;
    virtual std::wstring GetOperationTypeCaption(TOperationType type) const = 0;
    // The script of the event; for ietUnknown the script passed in comes back unchanged.
    virtual std::wstring GetEventScript(TOperationType type, TInstallEventType event, std::wstring script) const = 0;
    // The main window's IUI, fetched on the first call and kept.
    virtual IUI& GetUI() = 0;
    // What the engines tell the user (the wizard's message dialogs).
    virtual IUserPrompt& GetPrompt() = 0;
};

class IInstallerCore {
public:
    virtual ~IInstallerCore() = default;
    virtual IInstallManager& GetInstallManager() = 0;
    virtual TCustomInstallParams& GetParams() = 0;
    // None before the configuration is loaded.
    virtual const TOperationTypesUtils* GetOperationTypes() const = 0;
    virtual TComponentTreeNodeList& GetComponentTree() = 0;
    // None before the registry is read.
    virtual const TInstalledProgramInfoList* GetInstalledPrograms() const = 0;
    // The install operations of this run; the list lives above the core and is handed over
    // before Initialize.
    virtual IInstallList& GetInstallList() = 0;
    virtual void SetInstallList(std::unique_ptr<IInstallList> list) = 0;
    // The current action: install, repair or uninstall; iatUnknown until one is chosen.
    virtual TInstallActionType GetActionType() const = 0;
    virtual void SetActionType(TInstallActionType action) = 0;
    // Whether the component matters for the current action: during install one that is not
    // installed yet, during repair and uninstall one that is.
    virtual bool IsRelevant(const TXMLStoredObject& component) const = 0;
    // The windows that Initialize opens and GetUI asks; the caller keeps them alive.
    virtual void SetWindows(IInstallerWindows* windows) = 0;
    // The program's switches, laid over the configured unattended script when the configuration
    // loads; the caller keeps them alive.
    virtual void SetCommandLine(const TCommandLine* line) = 0;
    virtual void Initialize() = 0;
    // Drops the kept IUI, before the main window goes.
    virtual void ReleaseUI() = 0;
};

class TInstallManager : public IInstallManager {
public:
    TInstallManager();

    std::wstring GetLogFileName() const override { return FLogFileName; }
    std::wstring GetLogFolder() const override { return FLogFolder; }
    TArmProps* GetArmProps(TOperationType type) const override;
    std::wstring GetSetupDir() const override;
    std::wstring GetInstantClientFileName() const override;
    std::wstring GetOraServerHomeName() const override;
    std::wstring GetOracleSysPass() const override;
    std::wstring GetInstallServerIniFileName() const override;
    std::wstring GetDBCAResponseFileName() const override;
    bool IsServerXE() const override;
    std::wstring GetOraDataPath() const override;
    std::wstring GetOracleSID() const override;
    TSchemeProps* GetSchemeProps(TOperationType type) const override;
    std::wstring GetRegistryKey(TOperationType type) const override;
    std::wstring GetOperationTypeCaption(TOperationType type) const override;
    std::wstring GetEventScript(TOperationType type, TInstallEventType event, std::wstring script) const override;
    IUI& GetUI() override;
    IUserPrompt& GetPrompt() override;

protected:
    IInstallerWindows* FWindows = nullptr;
    IUI* FUI = nullptr;
    TComponentTreeNodeList FComponentTree;
    TCustomInstallParams FParams{FComponentTree};

private:
    const TServerProps& Server() const;

    std::wstring FLogFolder;
    std::wstring FLogFileName;
};

class TInstallerCore : public TInstallManager, public IInstallerCore {
public:
    // The operations go first: they log through the core.
    ~TInstallerCore() override;

    IInstallManager& GetInstallManager() override { return *this; }
    TCustomInstallParams& GetParams() override { return FParams; }
    const TOperationTypesUtils* GetOperationTypes() const override { return FOperationTypes.get(); }
    TComponentTreeNodeList& GetComponentTree() override { return FComponentTree; }
    const TInstalledProgramInfoList* GetInstalledPrograms() const override { return FInstalledPrograms.get(); }
    IInstallList& GetInstallList() override;
    void SetInstallList(std::unique_ptr<IInstallList> list) override { FInstallList = std::move(list); }
    TInstallActionType GetActionType() const override { return FActionType; }
    void SetActionType(TInstallActionType action) override { FActionType = action; }
    bool IsRelevant(const TXMLStoredObject& component) const override;
    void SetWindows(IInstallerWindows* windows) override { FWindows = windows; }
    void SetCommandLine(const TCommandLine* line) override { FCommandLine = line; }
    // Shows the initialisation window, loads the configuration and opens the wizard.
    void Initialize() override;
    void ReleaseUI() override { FUI = nullptr; }
    // The configuration part of Initialize: component tree, operation types, installed products.
    void LoadConfiguration();

private:
    // Both look into the component tree, which outlives them.
    std::unique_ptr<TOperationTypesUtils> FOperationTypes;
    std::unique_ptr<TInstalledProgramInfoList> FInstalledPrograms;
    std::unique_ptr<IInstallList> FInstallList;
    TInstallActionType FActionType = iatUnknown;
    const TCommandLine* FCommandLine = nullptr;
};

// The run's log file (named by the core) receiving the tree from "Main" down.
std::unique_ptr<ILogable> CreateRunLog(TNodeList& node);

// The process-wide core, created on the first request.
IInstallerCore& GetInstallerCore();
// Destroys the process-wide core; the next request creates a new one.
void ReleaseInstallerCore();

// The run's log folder: %ALLUSERSPROFILE%\Application Data\NORVIK_SETUP\, in short form when
// the system gives one.
std::wstring ComputeLogFolder();
// "<folder><short date> <long time>.xml" in the user's formats, with ":" and every other
// character that a file name cannot hold replaced by ".".
std::wstring ComputeLogFileName(const std::wstring& folder, const SYSTEMTIME& time);
// The run's log file: ComputeLogFileName, or "<name> (2).xml", "(3)" ... when a run of the same
// second has left its log there already, so that no run overwrites another's log.
std::wstring UnusedLogFileName(const std::wstring& folder, const SYSTEMTIME& time);
