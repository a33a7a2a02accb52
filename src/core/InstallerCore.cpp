/*
 * Implements the process-wide installer core: TInstallManager answers the engines' questions from
 * the loaded parameters, and TInstallerCore adds the run's shared state and start-up. The caller
 * hands over windows, command line and install list, then calls Initialize, which shows the init
 * window, loads the component tree, operation types and installed products, applies the switches,
 * creates the main window and finally arms the unattended script. One static unique_ptr holds the
 * core from GetInstallerCore until ReleaseInstallerCore, and the manager's constructor fixes the
 * log file name once.
 */
#include "core/InstallerCore.h"

#include "config/ComponentTree.h"
#include "config/ConfigController.h"
#include "config/ComponentProperties.h"
#include "config/ConfigElements.h"
#include "core/CommandLine.h"
#include "gui/Application.h"
#include "registry/InstalledPrograms.h"
#include "util/Clock.h"
#include "util/Environment.h"
#include "util/FileSystem.h"
#include "util/Processes.h"

namespace {

// Shown when reading the registry reports products this installer cannot handle; start-up then
// goes on.
const wchar_t* const UnsupportedProductsText =
    L"Серед встановлених програм знайдено такі, що не підтримуються поточною версією інсталятора.\r\n"
    L"Для їх коректного видалення скористайтесь старою версією інсталятора.";

// Shows the initialisation window for the life of the object, however the scope is left.
class TInitWindowShown {
public:
    // The destructor closes the window, so an exception while loading still removes it; copying is
    // deleted so it closes only once.
    explicit TInitWindowShown(IInstallerWindows& windows) : FWindows(windows) { FWindows.ShowInitWindow(); }
    ~TInitWindowShown() { FWindows.CloseInitWindow(); }
    TInitWindowShown(const TInitWindowShown&) = delete;
    TInitWindowShown& operator=(const TInitWindowShown&) = delete;

private:
    IInstallerWindows& FWindows;
};

// One function-local static holds the core, so GetInstallerCore, ReleaseInstallerCore and the
// termination handler all see the same instance.
std::unique_ptr<TInstallerCore>& CoreInstance() {
    static std::unique_ptr<TInstallerCore> instance;
    return instance;
}

}  // namespace

std::wstring ComputeLogFolder() {
    const std::wstring allUsersProfile = ProcessEnvironmentVariable(L"ALLUSERSPROFILE").value_or(L"");
    // Builds the folder under the all-users profile, with a trailing backslash so file names can
    // be appended directly.
    const std::wstring folder =
        IncludeTrailingBackslash(IncludeTrailingBackslash(allUsersProfile) + L"Application Data\\NORVIK_SETUP");
    return GetShortPath(folder);
}

std::wstring ComputeLogFileName(const std::wstring& folder, const SYSTEMTIME& time) {
    std::wstring name = DateTimeToText(time);
    for (wchar_t& c : name)
        if (wcschr(L":/\\*?\"<>|", c)) c = L'.';
    return folder + name + L".xml";
}

std::wstring UnusedLogFileName(const std::wstring& folder, const SYSTEMTIME& time) {
    const std::wstring name = ComputeLogFileName(folder, time);
    std::wstring unused = name;
    // Strips the 4-character ".xml" and tries " (2).xml", " (3).xml" and so on until no file or
    // folder has that name.
    for (int copy = 2; FileExists(unused) || DirectoryExists(unused); ++copy)
        unused = name.substr(0, name.size() - 4) + L" (" + std::to_wstring(copy) + L").xml";
    return unused;
}

// --- TInstallManager ---------------------------------------------------------------------

TInstallManager::TInstallManager() {
    // The folder is created first so the run's log can be written into it; the name stays fixed
    // for the manager's whole life.
    FLogFolder = ComputeLogFolder();
    ForceDirectories(FLogFolder);
    FLogFileName = UnusedLogFileName(FLogFolder, Clock().Now());
}

const TServerProps& TInstallManager::Server() const {
    const TServerProps* server = FParams.GetServerProps();
    // Every server getter below goes through this, so a configuration without server properties
    // fails on the first server question.
    Assert(server != nullptr);
    return *server;
}

TArmProps* TInstallManager::GetArmProps(TOperationType type) const { return FParams.GetArmProps(type); }
std::wstring TInstallManager::GetSetupDir() const { return ::GetSetupDir(); }

std::wstring TInstallManager::GetInstantClientFileName() const {
    // The otInstantClient component must be an archive component; any other kind fails the
    // assertion.
    const auto* client = dynamic_cast<const TFromArchiveComponentProps*>(FParams.GetComponentProps(otInstantClient));
    Assert(client != nullptr);
    return client->GetFileName();
}

std::wstring TInstallManager::GetOraServerHomeName() const { return Server().OraServerHomeName(); }
std::wstring TInstallManager::GetOracleSysPass() const { return Server().OracleSysPass(); }
std::wstring TInstallManager::GetInstallServerIniFileName() const { return Server().InstallServerIniFileName(); }
std::wstring TInstallManager::GetDBCAResponseFileName() const { return Server().DBCAResponseFileName(); }
bool TInstallManager::IsServerXE() const { return Server().IsServerXE(); }
std::wstring TInstallManager::GetOraDataPath() const { return Server().OraDataPath(); }
std::wstring TInstallManager::GetOracleSID() const { return Server().OracleSID(); }
TSchemeProps* TInstallManager::GetSchemeProps(TOperationType type) const { return FParams.GetSchemeProps(type); }

std::wstring TInstallManager::GetRegistryKey(TOperationType type) const {
    const TInstallComponentsProps* component = FParams.GetComponentProps(type);
    Assert(component != nullptr);
    return component->RegistryKey();
}

std::wstring TInstallManager::GetOperationTypeCaption(TOperationType type) const {
    const TInstallComponentsProps* component = FParams.GetComponentProps(type);
    Assert(component != nullptr);
    return component->OperationTypeCaption();
}

std::wstring TInstallManager::GetEventScript(TOperationType type, TInstallEventType event, std::wstring script) const {
    // ietUnknown returns the passed script before any lookup, so it needs no configured component.
    if (event == ietUnknown) return script;
    const TInstallComponentsProps* component = FParams.GetComponentProps(type);
    Assert(component != nullptr);
    switch (event) {
        case ietOnBeforeInstall: return component->BeforeInstallScript();
        case ietOnAfterInstall: return component->AfterInstallScript();
        case ietOnBeforeUninstall: return component->BeforeUninstallScript();
        case ietOnAfterUninstall: return component->AfterUnInstallScript();
        case ietOnBeforeRepair: return component->BeforeRepairScript();
        case ietOnAfterRepair: return component->AfterRepairScript();
        case ietUnknown: break;
    }
    return script;
}

IUI& TInstallManager::GetUI() {
    // Asked from the windows once and cached until ReleaseUI clears it.
    if (!FUI) {
        Assert(FWindows != nullptr);
        FUI = FWindows->QueryUI();
        Assert(FUI != nullptr);
    }
    return *FUI;
}

IUserPrompt& TInstallManager::GetPrompt() {
    Assert(FWindows != nullptr);
    return FWindows->Prompt();
}

// --- TInstallerCore ----------------------------------------------------------------------

TInstallerCore::~TInstallerCore() {
    // Clears the operations in the destructor body, while the manager's parameters and log state
    // still exist, since the operations log through the core.
    if (FInstallList) FInstallList->Clear();
}

IInstallList& TInstallerCore::GetInstallList() {
    Assert(FInstallList != nullptr);
    return *FInstallList;
}

bool TInstallerCore::IsRelevant(const TXMLStoredObject& component) const {
    const int type = FParams.GetComponentType(component);
    // Types at or past OperationTypeCount, and any call before the registry is read, count as not
    // installed, so they are relevant only to an install.
    const bool isInstalled = type < OperationTypeCount && FInstalledPrograms &&
                             FInstalledPrograms->AnyInstalled({static_cast<TOperationType>(type)});
    return FActionType == iatInstall ? !isInstalled : isInstalled;
}

void TInstallerCore::Initialize() {
    Assert(FWindows != nullptr);
    // Held for the whole call; the window closes on return or on any exception.
    const TInitWindowShown initWindow(*FWindows);
    ProcessMessages();
    LoadConfiguration();
    // Loading must not have created a main form; if one exists the run stops with an assertion
    // before the wizard's window is made.
    if (Application().MainForm())
        throw EAssertionFailed(L"Увы, загадочным образом ВНЕЗАПНО появилась непредвиденная логикой Application.MainForm");
    ProcessMessages();
    FWindows->CreateMainWindow();
    // The cached UI goes before the main window does.
    static bool terminationRegistered = false;
    // The static flag registers the handler once per process, even if the core is released and
    // recreated; the handler finds the current core at termination time.
    if (!terminationRegistered) {
        Application().AddTerminateProc([] {
            if (CoreInstance()) CoreInstance()->ReleaseUI();
            return true;
        });
        terminationRegistered = true;
    }
    ProcessMessages();
    // Last, so that the script starts in the program's message loop, not in the pumping above.
    const TInstallScriptProps& script = FParams.GetInstallScriptProps();
    // Nothing is armed when the merged script has no operations.
    if (!script.Operations().Empty()) FWindows->ArmUnattendedScript(script, FInstalledPrograms->InstalledTypes());
}

void TInstallerCore::LoadConfiguration() {
    IConfigController& config = GetConfigController();
    // The component tree loads first: the operation types and installed products both read it, and
    // the installed list also needs the operation types.
    GetComponentTree().LoadFromNode(config.GetConfigNodes().GetComponentTreeNode());
    FOperationTypes = std::make_unique<TOperationTypesUtils>(&FParams);
    ProcessMessages();
    FInstalledPrograms = std::make_unique<TInstalledProgramInfoList>(*FOperationTypes, FParams);
    // A true result means unsupported products were found; the user is warned and loading goes on.
    if (FInstalledPrograms->LoadFromRegistry()) {
        Assert(FWindows != nullptr);
        FWindows->Prompt().Warn(UnsupportedProductsText);
    }
    // The unattended script settings are read now, so that a broken one ends start-up before
    // any window of the wizard appears; so do switches that the configuration cannot serve.
    TInstallScriptProps& script = FParams.GetInstallScriptProps();
    // ApplyCommandLine may throw ECommandLineError here, which leaves Initialize before the main
    // window is created.
    if (FCommandLine) ApplyCommandLine(*FCommandLine, script, FParams, FInstalledPrograms->InstalledTypes());
}

IInstallerCore& GetInstallerCore() {
    auto& instance = CoreInstance();
    // Created on first request; after ReleaseInstallerCore a new core, with a new log file name,
    // is made.
    if (!instance) instance = std::make_unique<TInstallerCore>();
    return *instance;
}

void ReleaseInstallerCore() { CoreInstance().reset(); }

std::unique_ptr<ILogable> CreateRunLog(TNodeList& node) {
    // Uses the core's log file name, creating the core if none exists yet.
    return std::make_unique<TLogTarget>(node, GetInstallerCore().GetInstallManager().GetLogFileName());
}
