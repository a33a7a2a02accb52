#include "core/InstallerCore.h"

#include "config/ComponentTree.h"
#include "config/ConfigController.h"
#include "config/ComponentProperties.h"
#include "gui/Application.h"
#include "log/InstallLog.h"
#include "registry/InstalledPrograms.h"
#include "util/Clock.h"
#include "wizard/MainWindow.h"
#include "wizard/InitWindow.h"
#include "util/FileSystem.h"
#include "util/Processes.h"

namespace {

std::wstring EnvironmentVariable(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

std::unique_ptr<TInstallerCore>& CoreInstance() {
    static std::unique_ptr<TInstallerCore> instance;
    return instance;
}

}  // namespace

std::wstring ComputeLogFolder() {
    const std::wstring folder =
        IncludeTrailingBackslash(IncludeTrailingBackslash(EnvironmentVariable(L"ALLUSERSPROFILE")) +
                                 L"Application Data\\NORVIK_SETUP");
    return GetShortPath(folder);
}

std::wstring ComputeLogFileName(const std::wstring& folder, const SYSTEMTIME& time) {
    std::wstring name = DateTimeToText(time);
    for (wchar_t& c : name)
        if (wcschr(L":/\\*?\"<>|", c)) c = L'.';
    return folder + name + L".xml";
}

// --- TInstallManager ---------------------------------------------------------------------

TInstallManager::TInstallManager() : FParams(std::make_unique<TCustomInstallParams>()) {
    FLogFolder = ComputeLogFolder();
    ForceDirectories(FLogFolder);
    FLogFileName = ComputeLogFileName(FLogFolder, Clock().Now());
}

const TServerProps& TInstallManager::Server() const {
    const TServerProps* server = FParams->GetServerProps();
    Assert(server != nullptr);
    return *server;
}

TArmProps* TInstallManager::GetArmProps(TOperationType type) const { return FParams->GetArmProps(type); }
std::wstring TInstallManager::GetSetupDir() const { return ::GetSetupDir(); }

std::wstring TInstallManager::GetInstantClientFileName() const {
    const auto* client = dynamic_cast<const TFromArchiveComponentProps*>(FParams->GetComponentProps(otInstantClient));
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
TSchemeProps* TInstallManager::GetSchemeProps(TOperationType type) const { return FParams->GetSchemeProps(type); }

std::wstring TInstallManager::GetRegistryKey(TOperationType type) const {
    const TInstallComponentsProps* component = FParams->GetComponentProps(type);
    Assert(component != nullptr);
    return component->RegistryKey();
}

std::wstring TInstallManager::GetOperationTypeCaption(TOperationType type) const {
    const TInstallComponentsProps* component = FParams->GetComponentProps(type);
    Assert(component != nullptr);
    return component->OperationTypeCaption();
}

std::wstring TInstallManager::GetEventScript(TOperationType type, TInstallEventType event, std::wstring script) const {
    if (event == ietUnknown) return script;
    const TInstallComponentsProps* component = FParams->GetComponentProps(type);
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
    if (!FUI) {
        auto* provider = dynamic_cast<IUIProvider*>(Application().MainForm());
        Assert(provider != nullptr);
        FUI = provider->QueryUI();
        Assert(FUI != nullptr);
    }
    return *FUI;
}

// --- TInstallerCore ----------------------------------------------------------------------

TInstallerCore::TInstallerCore() = default;

TInstallerCore::~TInstallerCore() {
    // The operation-type table and the installed list look into the tree; they go first.
    FInstalledPrograms.reset();
    FOperationTypes.reset();
    FComponentTree.reset();
}

TComponentTreeNodeList& TInstallerCore::GetComponentTree() {
    if (!FComponentTree) FComponentTree = std::make_unique<TComponentTreeNodeList>();
    return *FComponentTree;
}

void TInstallerCore::Initialize() {
    const TInitWindowScope initWindow;
    ProcessMessages();
    LoadConfiguration();
    if (Application().MainForm())
        throw EAssertionFailed(L"Увы, загадочным образом ВНЕЗАПНО появилась непредвиденная логикой Application.MainForm");
    ProcessMessages();
    CreateWizardMainWindow();
    // The cached UI goes before the main window does.
    static bool terminationRegistered = false;
    if (!terminationRegistered) {
        Application().AddTerminateProc([] {
            if (CoreInstance()) CoreInstance()->ReleaseUI();
            return true;
        });
        terminationRegistered = true;
    }
    ProcessMessages();
}

void TInstallerCore::LoadConfiguration() {
    IConfigController& config = GetConfigController();
    GetComponentTree().LoadFromNode(config.GetConfigNodes().GetComponentTreeNode());
    FOperationTypes = std::make_unique<TOperationTypesUtils>(FParams.get());
    // The configured SYS password never reaches the log in the clear.
    if (const TServerProps* server = FParams->GetServerProps()) MaskInLog(server->OracleSysPass());
    ProcessMessages();
    FInstalledPrograms = std::make_unique<TInstalledProgramInfoList>(*FOperationTypes);
    FInstalledPrograms->LoadFromRegistry();
    // The unattended script settings are read now, so that a broken one ends start-up before
    // any window of the wizard appears.
    FParams->GetInstallScriptProps();
}

IInstallerCore& GetInstallerCore() {
    auto& instance = CoreInstance();
    if (!instance) instance = std::make_unique<TInstallerCore>();
    return *instance;
}

void ReleaseInstallerCore() { CoreInstance().reset(); }
