/*
 * Provides the component-selection pages for install, repair and uninstall. TfrmComponentsCustom
 * lays out a check tree of products beside a details box. It builds the tree from the core's
 * component tree, with a group node per relevant group and an item per listable component, and
 * keeps FComponents, which sees the tree through the nested TTreeView adapter. InitializePage
 * builds the tree and lets each subclass mark, remove or annotate components in
 * CheckTreeComponents. The tree's callbacks send tick vetoes to CanChangeState, tick changes to
 * ComponentTickChanged and selection changes to the details box. On leaving forward, the ticked
 * kinds become the core's install list.
 */
#include "wizard/ComponentsPages.h"

#include <shlwapi.h>

#include "config/ComponentProperties.h"
#include "config/ConfigController.h"
#include "config/InstallParams.h"
#include "core/InstallerCore.h"
#include "gui/Label.h"
#include "gui/RichEdit.h"
#include "registry/InstalledPrograms.h"
#include "util/FileSystem.h"
#include "util/FileVersion.h"
#include "util/MessageDialogs.h"
#include "util/Text.h"
#include "wizard/WaitMode.h"

namespace {

// Geometry in pixels at 96 DPI: the products on the left, the details in a column on the right.
const int DetailsColumnWidth = 258, Margin = 24, Gap = 8, LabelTop = 6, LabelHeight = 16, BoxTop = 24;
const int TreeHeight = 296, DetailsHeight = 297;

const TOperationsTypeSet ServerAndClient{otDatabase, otInstantClient};
// Used by the Instant Client rule: ticking the client unticks these kinds.
const TOperationsTypeSet ServerAndSchemes(TOperationsTypeSet{otDatabase}.Bits() | SchemeTypeRange.Bits());
const TOperationsTypeSet OracleTypes(ServerAndClient.Bits() | SchemeTypeRange.Bits());
// Repair removes everything in this range except the workstation applications and the Instant
// Client.
const TOperationsTypeSet AllTypes = TOperationsTypeSet::Range(otDatabase, otVideo5);

const wchar_t* const ForeignServerText =
    L"У системi встановлено сервер бази даних який не постачався у складi iнсталятора продуктiв НОРВІК.";

// The library every Oracle client program loads; once loaded, this process holds files of the
// Oracle home until it ends.
const wchar_t* const OracleClientLibrary = L"oci.dll";

// Painting of the tree suspended for the life of the object.
class TTreeUpdate {
public:
    // BeginUpdate and EndUpdate stay paired even when building or checking throws.
    explicit TTreeUpdate(TCheckTree& tree) : FTree(tree) { FTree.BeginUpdate(); }
    ~TTreeUpdate() { FTree.EndUpdate(); }
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    TCheckTree& FTree;
};

// A product is listed when it matters for the action: during install one that is not installed,
// during repair and uninstall one that is.
bool IsListable(const TXMLStoredObject& component) { return GetInstallerCore().IsRelevant(component); }

// The version of the installed workstation application, from the file that identifies it; empty
// when the application is not installed or the file carries none.
std::wstring InstalledVersion(const TProgramInfo& record) {
    const TArmProps* props = GetInstallerCore().GetParams().GetArmProps(record.OperationType);
    // Returns empty when the type has no workstation properties or the record carries no install
    // path.
    if (!props || record.Path.empty()) return {};
    std::wstring file = props->GetVersionFileName();
    if (file.empty()) return {};
    // A bare name gets an extension: "client" becomes "client.exe", while "client.dll" is left as
    // it is.
    if (*PathFindExtensionW(file.c_str()) == L'\0') file += L".exe";
    return FileVersionText(IncludeTrailingBackslash(record.Path) + file);
}

}  // namespace

// The model's view of the page's check tree.
class TfrmComponentsCustom::TTreeView : public ISelectionTreeView {
public:
    explicit TTreeView(TfrmComponentsCustom& page) : FPage(page) {}

    // A selection node is the tree item's handle reinterpreted, and Of and Item undo each other,
    // so a null item (the root) maps to a null node and back.
    static TSelectionNode Of(HTREEITEM item) { return reinterpret_cast<TSelectionNode>(item); }
    static HTREEITEM Item(TSelectionNode node) { return reinterpret_cast<HTREEITEM>(node); }

    std::wstring Caption(TSelectionNode node) const override { return Tree().Caption(Item(node)); }
    TSelectionNode Parent(TSelectionNode node) const override { return Of(Tree().Parent(Item(node))); }
    std::vector<TSelectionNode> Children(TSelectionNode node) const override {
        std::vector<TSelectionNode> children;
        for (HTREEITEM child : Tree().Children(Item(node))) children.push_back(Of(child));
        return children;
    }
    // Relies on every node's data pointing at a TTreeElement, which AddGroup sets for each node it
    // keeps.
    TTreeElement& Element(TSelectionNode node) const override { return FPage.ElementOf(Item(node)); }
    bool IsTicked(TSelectionNode node) const override { return Tree().State(Item(node)) == csChecked; }
    void SetTicked(TSelectionNode node, bool ticked) override { Tree().SetChecked(Item(node), ticked); }
    void DeleteNode(TSelectionNode node) override { Tree().DeleteNode(Item(node)); }
    void Repaint() override { Tree().Invalidate(); }

private:
    // FTree is created in the page constructor's body, after FView and FComponents, so calls
    // through the adapter only work once that body has run.
    TCheckTree& Tree() const { return *FPage.FTree; }

    TfrmComponentsCustom& FPage;
};

// ---- TfrmComponentsCustom

TfrmComponentsCustom::TfrmComponentsCustom(INavigationControler& navigation, TfrmMainSetupWizard& owner,
                                           TCreateOperation createOperation)
    : TfrmCustomWizardStep(navigation, owner),
      FView(std::make_unique<TTreeView>(*this)),
      FComponents(*FView, std::move(createOperation)) {
    // treeWidth = PageWidth - 290, so the tree ends at PageWidth - 266; the details start at
    // PageWidth - 250 and are 226 wide, which leaves a 16 px gap between the two and a 24 px right
    // margin.
    const int treeWidth = PageWidth - DetailsColumnWidth - Margin - Gap;
    const int detailsLeft = PageWidth - DetailsColumnWidth + Gap;
    const int detailsWidth = DetailsColumnWidth - Gap - Margin;
    FProductsLabel = std::make_unique<TLabel>(
        StepPanel(), TLabelParams{.Bounds = {Margin, ContentTop + LabelTop, treeWidth, LabelHeight},
                                  .Caption = L"Продукти:", .WordWrap = false});
    FTree = std::make_unique<TCheckTree>(
        StepPanel(), TCheckTreeParams{.Bounds = {Margin, ContentTop + BoxTop, treeWidth, TreeHeight}, .Indent = 19});
    FDetailsLabel = std::make_unique<TLabel>(
        StepPanel(), TLabelParams{.Bounds = {detailsLeft, ContentTop + LabelTop, detailsWidth, LabelHeight},
                                  .Caption = L"Детальна iнформацiя:", .WordWrap = false});
    FDetails = std::make_unique<TRichEdit>(
        StepPanel(), TControlParams{.Bounds = {detailsLeft, ContentTop + BoxTop, detailsWidth, DetailsHeight}});
    // Only shown: the user reads it, but never types into it or tabs to it.
    FDetails->SetEnabled(false);

    // Returning false vetoes the state change before it happens.
    FTree->OnStateChanging = [this](HTREEITEM node, TCheckState state) { return CanChangeState(node, state); };
    // Only component items forward their tick changes; group nodes are ignored here.
    FTree->OnStateChange = [this](HTREEITEM node, TCheckState state) {
        if (const auto* component = dynamic_cast<const TTreeComponent*>(&ElementOf(node)))
            ComponentTickChanged(*component, state == csChecked);
    };
    FTree->OnSelectionChange = [this](HTREEITEM node) { ShowDetails(node); };
    // Nodes without data are drawn in the default colour.
    FTree->OnItemColor = [this](HTREEITEM node) {
        const auto* element = static_cast<const TTreeElement*>(FTree->Data(node));
        return element ? element->GetColour() : CLR_DEFAULT;
    };
    // FGroups owns the group elements while the tree only points at them, so erasing the entry
    // here stops a deleted node's element from outliving it.
    FTree->OnDeletion = [this](HTREEITEM node, void*) { FGroups.erase(node); };
}

TfrmComponentsCustom::~TfrmComponentsCustom() = default;

void TfrmComponentsCustom::InitializePage() {
    const TTreeUpdate update(*FTree);
    BuildTree();
    CheckTreeComponents();
    // Runs after the subclass checks, so it sees the final set of products.
    FComponents.MarkProductsWithoutInstallClass();
}

void TfrmComponentsCustom::BuildTree() {
    // From nothing, also when an earlier attempt was cut short by an error.
    FTree->Clear();
    // FComponents is cleared together with the tree so that no component refers to a deleted item.
    FComponents.Clear();
    const TComponentTreeNodeList& groups = GetInstallerCore().GetComponentTree();
    for (size_t i = 0; i < groups.Count(); ++i)
        if (groups.Items(i).HasRelevant(IsListable)) AddGroup(nullptr, groups.Items(i));
}

void TfrmComponentsCustom::AddGroup(HTREEITEM parent, const TComponentTreeNode& group) {
    const HTREEITEM node = FTree->AddNode(parent, group.Caption());
    auto element = std::make_unique<TTreeElement>(*FView, TTreeView::Of(node));
    element->SetTip(group.Tip());
    FTree->SetData(node, element.get());
    // The element is stored in FGroups after SetData, so the tree holds a non-owning pointer to an
    // element owned by the page.
    FGroups[node] = std::move(element);

    for (size_t i = 0; i < group.Children().Count(); ++i)
        if (group.Children().Items(i).HasRelevant(IsListable)) AddGroup(node, group.Children().Items(i));

    const TCustomInstallParams& params = GetInstallerCore().GetParams();
    const TComponentTreeNodeCL& components = group.Components();
    for (size_t i = 0; i < components.Count(); ++i) {
        const auto* props = dynamic_cast<const TInstallComponentsProps*>(&components.Items(i));
        // Entries that are not install properties, or whose kind resolves to NoOperationType, are
        // skipped before any tree item is made.
        const int kind = props ? params.GetComponentType(*props) : NoOperationType;
        if (kind == NoOperationType || !IsListable(*props)) continue;
        const HTREEITEM item = FTree->AddNode(node, props->OperationTypeCaption());
        TTreeComponent* component = FComponents.Add(static_cast<TOperationType>(kind), TTreeView::Of(item));
        if (!component) {
            // A kind the tree names twice is offered once, where it is named first.
            FTree->DeleteNode(item);
            continue;
        }
        component->SetTip(props->Tip());
        FTree->SetData(item, component);
    }
}

TTreeElement& TfrmComponentsCustom::ElementOf(HTREEITEM node) const {
    // Dereferences without a check, so it needs a node whose data was set in AddGroup.
    return *static_cast<TTreeElement*>(FTree->Data(node));
}

void TfrmComponentsCustom::EnterPage() {
    TfrmCustomWizardStep::EnterPage();
    FTree->SetFocus();
    const std::vector<HTREEITEM> roots = FTree->Children(nullptr);
    if (!roots.empty()) FTree->Select(roots.front());
}

// Counts the core's install list, which LeaveForward rebuilds from the ticks.
bool TfrmComponentsCustom::CanGoNext() { return GetInstallerCore().GetInstallList().Count() > 0; }

std::wstring TfrmComponentsCustom::RefusalReason() const { return L"Не вибрано жодного компонента."; }

// Example: with the server requested but not ticked and its messages reading X, the result is a
// line saying that component "<caption>" cannot be selected, followed by ": X"; lines are joined
// by CRLF, and the result is empty when every requested kind is ticked.
std::wstring TfrmComponentsCustom::UntickedReasons(TOperationsTypeSet kinds) const {
    std::wstring reasons;
    for (int kind = otDatabase; kind < OperationTypeCount; ++kind) {
        const auto type = static_cast<TOperationType>(kind);
        if (!kinds.Contains(type) || FComponents.IsTicked(type)) continue;
        const TTreeComponent* component = FComponents.Find(type);
        const std::wstring why = component ? TrimText(component->Messages()) : std::wstring();
        if (!reasons.empty()) reasons += L"\r\n";
        reasons += L"Компонент \"" + GetInstallerCore().GetInstallManager().GetOperationTypeCaption(type) +
                   L"\" неможливо вибрати" + (why.empty() ? L"." : L": " + why);
    }
    return reasons;
}

void TfrmComponentsCustom::LeaveForward() {
    IInstallList& list = GetInstallerCore().GetInstallList();
    // The list is cleared first, so going back and then forward again does not add an operation
    // twice.
    list.Clear();
    for (size_t i = 0; i < FComponents.Count(); ++i)
        if (FComponents.IsTicked(FComponents.Items(i).Kind())) list.AddOperation(FComponents.Items(i).Kind());
}

void TfrmComponentsCustom::TickComponents(TOperationsTypeSet kinds) {
    for (int kind = otDatabase; kind < OperationTypeCount; ++kind)
        if (kinds.Contains(static_cast<TOperationType>(kind)))
            FComponents.SetTicked({static_cast<TOperationType>(kind)}, true);
}

// Unticking a component is always allowed and ticking asks CanTick; a group accepts any state only
// while AnyProductAvailable holds.
bool TfrmComponentsCustom::CanChangeState(HTREEITEM node, TCheckState state) const {
    const TTreeElement& element = ElementOf(node);
    if (const auto* component = dynamic_cast<const TTreeComponent*>(&element))
        return state != csChecked || CanTick(*component);
    return element.AnyProductAvailable();
}

bool TfrmComponentsCustom::CanTick(const TTreeComponent& component) const {
    if (component.State() == esUnavailable || component.State() == esError) return false;
    if (!SchemeTypeRange.Contains(component.Kind())) return true;
    // A scheme needs the server, either ticked on this page or already installed.
    return FComponents.IsTicked(otDatabase) || InstalledRecord(otDatabase);
}

void TfrmComponentsCustom::ShowDetails(HTREEITEM node) {
    // With no selection the details box is emptied; otherwise it shows the caption, a blank line
    // and the element's details.
    FDetails->SetText(node ? FTree->Caption(node) + L"\r\n\r\n" + ElementOf(node).GetDetails() : std::wstring());
}

void TfrmComponentsCustom::RemoveComponents(TOperationsTypeSet kinds) {
    FComponents.RemoveKinds(kinds);
    // After the kinds are removed, groups left without children are pruned, starting from each
    // root.
    for (HTREEITEM root : FTree->Children(nullptr)) RemoveEmptyGroups(root);
}

void TfrmComponentsCustom::RemoveEmptyGroups(HTREEITEM node) {
    // Children are handled first, so a group whose only children were empty groups becomes empty
    // and is deleted too; the FGroups check keeps component leaves from being deleted.
    for (HTREEITEM child : FTree->Children(node)) RemoveEmptyGroups(child);
    if (FGroups.count(node) && FTree->Children(node).empty()) FTree->DeleteNode(node);
}

void TfrmComponentsCustom::MarkComponents(TOperationsTypeSet kinds, TElementState state, const std::wstring& messages) {
    FComponents.SetMessages(kinds, messages);
    // The messages are set before the state.
    FComponents.SetStates(kinds, state);
}

const TProgramInfo* TfrmComponentsCustom::InstalledRecord(TOperationType kind) {
    const TInstalledProgramInfoList* installed = GetInstallerCore().GetInstalledPrograms();
    return installed ? installed->FindByType(kind) : nullptr;
}

void TfrmComponentsCustom::ShowVersionCaptions() {
    for (size_t i = 0; i < FComponents.Count(); ++i) {
        const TTreeComponent& component = FComponents.Items(i);
        // Only workstation applications get their installed version in the caption.
        if (!ArmTypeRange.Contains(component.Kind())) continue;
        const TProgramInfo* record = InstalledRecord(component.Kind());
        const std::wstring version = record ? InstalledVersion(*record) : std::wstring();
        if (version.empty()) continue;
        const HTREEITEM item = TTreeView::Item(component.Node());
        // Appends the version in parentheses after the existing caption.
        FTree->SetCaption(item, FTree->Caption(item) + L" (" + version + L")");
    }
}

// Colours the details box in the button-face colour on the repair and uninstall pages.
void TfrmComponentsCustom::ShowDetailsOnButtonFace() { FDetails->SetColor(GetSysColor(COLOR_BTNFACE)); }

// ---- TfrmComponentsInstall

bool TfrmComponentsInstall::IsPageNeeded() { return GetInstallerCore().GetActionType() == iatInstall; }

void TfrmComponentsInstall::CheckTreeComponents() {
    IUI& ui = GetInstallerCore().GetInstallManager().GetUI();
    // The steps run in order under the wait panel; CheckServer comes after the per-kind checks, so
    // its marks are the last applied to the Oracle kinds.
    const TWaitMode wait(ui);
    ui.SetWaitText(L"Перевiрка доступностi компонентiв...");
    RunAvailabilityChecks();
    ui.SetWaitText(L"Перевiрка доступностi сервера...");
    CheckServer();
    ui.SetWaitText(L"Отримання версiй программного забезпечення...");
    ShowVersionCaptions();
}

void TfrmComponentsInstall::RunAvailabilityChecks() {
    for (int kind = otDatabase; kind < OperationTypeCount; ++kind) {
        const auto type = static_cast<TOperationType>(kind);
        // Only kinds present on the page are checked.
        if (!ComponentList().Find(type)) continue;
        std::wstring text;
        // A result of ccrNone leaves the component as it is.
        const TComponentCheckResult result = FChecks.Run(type, text);
        // The checks answer on the scale of the states.
        if (result != ccrNone) MarkComponents({type}, static_cast<TElementState>(result), text);
    }
}

void TfrmComponentsInstall::CheckServer() {
    const TProgramInfo* server = InstalledRecord(otDatabase);
    std::wstring foreignHomes;
    // With no registered server but foreign Oracle homes found, the server, the client and the
    // schemes become unavailable, showing the homes text or the generic one, and the user is
    // warned.
    if (!server && CheckForeignOracleHomes(foreignHomes) != ccrNone) {
        MarkComponents(OracleTypes, esUnavailable, foreignHomes.empty() ? ForeignServerText : foreignHomes);
        MessageDlg(ForeignServerText, mtWarning, mbOKOnly);
    } else if (server) {
        // With a registered server, the server and client are removed; the schemes stay, but are
        // unavailable when the server record has no config version.
        RemoveComponents(ServerAndClient);
        if (server->ConfigVersion.empty())
            MarkComponents(SchemeTypeRange, esUnavailable,
                           L"На компьютері виявлено застарілу версію сервера БД.\r\n"
                           L"Для встановлення схеми деінсталюйте сервер за допомогою старого інсталятора, а потім "
                           L"встановіть сервер за допомогою нового інсталятора.");
    } else if (InstalledRecord(otInstantClient)) {
        // With only the Instant Client installed, every Oracle kind leaves the page.
        RemoveComponents(OracleTypes);
    } else {
        // With nothing installed, the schemes wait for the server; ticking the server makes them
        // available in ComponentTickChanged.
        MarkComponents(SchemeTypeRange, esUnavailable, L"Для встановлення потребує сервер бази даних");
    }
}

void TfrmComponentsInstall::ComponentTickChanged(const TTreeComponent& component, bool ticked) {
    TTreeComponentList& components = ComponentList();
    if (component.Kind() == otDatabase) {
        // Ticking the server unticks the Instant Client and frees the schemes; unticking it
        // unticks the schemes and makes them unavailable.
        if (ticked) {
            components.SetTicked({otInstantClient}, false);
            components.SetStates(SchemeTypeRange, esAvailable);
        } else {
            components.SetTicked(SchemeTypeRange, false);
            components.SetStates(SchemeTypeRange, esUnavailable);
        }
    } else if (component.Kind() == otInstantClient && ticked) {
        // The server and the schemes give way, except those that cannot be installed anyway.
        TOperationsTypeSet excluded;
        // Example: with the server available and one scheme in esError, only the server and the
        // other schemes are unticked, and of those only the schemes are made unavailable.
        for (size_t i = 0; i < components.Count(); ++i) {
            const TTreeComponent& other = components.Items(i);
            if (ServerAndSchemes.Contains(other.Kind()) && other.State() != esError) excluded.Include(other.Kind());
        }
        components.SetTicked(excluded, false);
        components.SetStates(TOperationsTypeSet(excluded.Bits() & SchemeTypeRange.Bits()), esUnavailable);
    }
}

// ---- TfrmComponentsRepairUninstall

void TfrmComponentsRepairUninstall::CheckTreeComponents() { ShowDetailsOnButtonFace(); }

// ---- TfrmComponentsRepair

bool TfrmComponentsRepair::IsPageNeeded() { return GetInstallerCore().GetActionType() == iatRepair; }

void TfrmComponentsRepair::CheckTreeComponents() {
    TfrmComponentsRepairUninstall::CheckTreeComponents();
    // Repair keeps only the workstation applications and the Instant Client; every other kind in
    // AllTypes is removed.
    TOperationsTypeSet offered = ArmTypeRange;
    offered.Include(otInstantClient);
    RemoveComponents(TOperationsTypeSet(AllTypes.Bits() & ~offered.Bits()));
    const std::wstring configVersion = GetConfigController().GetConfigVersion();
    for (size_t i = 0; i < ComponentList().Count(); ++i) {
        const TOperationType kind = ComponentList().Items(i).Kind();
        const TProgramInfo* record = InstalledRecord(kind);
        // A program recorded with a config version different from the current configuration cannot
        // be repaired here.
        if (record && record->ConfigVersion != configVersion)
            MarkComponents({kind}, esUnavailable, L"Програму встановлено за допомогою інсталлятора іншої версії.");
    }
    ShowVersionCaptions();
}

// ---- TfrmComponentsUninstall

bool TfrmComponentsUninstall::IsPageNeeded() { return GetInstallerCore().GetActionType() == iatUninstall; }

void TfrmComponentsUninstall::CheckTreeComponents() {
    TfrmComponentsRepairUninstall::CheckTreeComponents();
    for (size_t i = 0; i < ComponentList().Count(); ++i) {
        const TOperationType kind = ComponentList().Items(i).Kind();
        const TProgramInfo* record = InstalledRecord(kind);
        // A program recorded without a config version cannot be uninstalled here.
        if (record && record->ConfigVersion.empty())
            MarkComponents({kind}, esUnavailable,
                           L"Програму встановлено за допомогою інсталлятора старої версії.\r\n"
                           L"Скористайтесь ним для видалення.");
    }
}

bool TfrmComponentsUninstall::CanGoNext() {
    if (!TfrmComponentsRepairUninstall::CanGoNext()) return false;
    // Passes when the page holds no server component or the Oracle client library is not loaded in
    // this process; otherwise the user is warned and the move is refused.
    if (!ComponentList().ContainsAny({otDatabase}) || !GetModuleHandleW(OracleClientLibrary)) return true;
    MessageDlg(L"Для видалення продукту перезавантажте інсталятор та на сторінці вибору дії оберіть \"Видалення\".",
               mtWarning, mbOKOnly);
    return false;
}
