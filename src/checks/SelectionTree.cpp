/*
 * Keeps the states and reason texts of the component-selection tree. Each node's TTreeElement (a
 * group) or TTreeComponent (a product) holds a state, and a product's state change walks up
 * through ParentElement to every group above it. A group takes a new non-available state only when
 * all products below it agree. Each group rebuilds its message text from its non-available
 * children, so its details list its products' reasons. TTreeComponentList owns the products, one
 * per kind, creates their install operations through a factory, and applies states, messages and
 * ticks to sets of kinds. Every state change repaints the view on the way out.
 */
#include "checks/SelectionTree.h"

#include <algorithm>

#include "engines/InstallClasses.h"
#include "util/Text.h"

// Shown for a product whose kind has no install operation.
const wchar_t* const NoInstallClassMessage = L"Ця версія інсталятора ще не працює з цим компонентом.";

namespace {

// Indexed directly by the element's state in GetHeader, so the entries must follow the order of
// the state values.
const wchar_t* const GroupHeaders[] = {
    L"",
    L"Недоступнi наступнi елементи:",
    L"Недоступнi наступнi елементи: ",
    L"Наступнi елементи мають попередження:",
};

const wchar_t* const ProductHeaders[] = {
    L"",
    L"Елемент недоступний для встановлення за причинами:",
    L"Неможливо встановити за наступними причинами:",
    L"Попередження:",
};

// Paints the tree again when it goes, also when a step before it raised.
class TRepaintOnExit {
public:
    explicit TRepaintOnExit(ISelectionTreeView& view) : FView(view) {}
    // Runs during stack unwinding too, so a raising step still leaves the tree repainted.
    ~TRepaintOnExit() { FView.Repaint(); }
    TRepaintOnExit(const TRepaintOnExit&) = delete;
    TRepaintOnExit& operator=(const TRepaintOnExit&) = delete;

private:
    ISelectionTreeView& FView;
};

}  // namespace

// ---- TTreeElement

TTreeElement* TTreeElement::ParentElement() const {
    const TSelectionNode parent = FView.Parent(FNode);
    // The root has no parent node, so it yields null, which ends the upward walk.
    return parent ? &FView.Element(parent) : nullptr;
}

void TTreeElement::SetState(TElementState state) {
    const TRepaintOnExit repaint(FView);
    // Products that disagree leave the group as it is.
    if (state != FState && state != esAvailable && !AllChildrenHaveState(state)) return;
    FState = state;
    // Also when the state stays: the reasons below may have changed.
    ComposeMessages();
    // Each group passes the same requested state on to its own parent.
    if (TTreeElement* parent = ParentElement()) parent->SetState(state);
}

std::wstring TTreeElement::GetHeader() const { return GroupHeaders[FState]; }

COLORREF TTreeElement::GetColour() const {
    switch (FState) {
    case esUnavailable: return RGB(128, 128, 128);
    case esError: return RGB(255, 0, 0);
    case esWarning: return GetSysColor(COLOR_HOTLIGHT);
    default: return RGB(0, 0, 0);
    }
}

bool TTreeElement::AllChildrenHaveState(TElementState state) const {
    for (const TSelectionNode child : FView.Children(FNode)) {
        const TTreeElement& element = FView.Element(child);
        // A product must have exactly this state. A nested group counts only if it has children;
        // an empty group never blocks.
        if (element.IsProduct() ? element.State() != state
                                : !FView.Children(child).empty() && !element.AllChildrenHaveState(state))
            return false;
    }
    return true;
}

bool TTreeElement::AnyProductAvailable() const {
    if (IsProduct()) return FState == esAvailable;
    const std::vector<TSelectionNode> children = FView.Children(FNode);
    return std::ranges::any_of(children, [this](TSelectionNode child) { return FView.Element(child).AnyProductAvailable(); });
}

std::wstring TTreeElement::GetDetails() const {
    if (FState == esAvailable) return FTip;
    // A non-available element shows its tip, then its header, then the composed reasons, separated
    // by blank lines.
    return FTip + L"\r\n\r\n" + GetHeader() + L"\r\n\r\n" + FMessages;
}

std::wstring TTreeElement::ComposeMessages() {
    std::wstring entries;
    for (const TSelectionNode child : FView.Children(FNode)) {
        TTreeElement& element = FView.Element(child);
        if (element.State() == esAvailable) continue;
        // A group below contributes the entries of its own products.
        const std::wstring entry = element.IsProduct()
                                       ? L" - " + FView.Caption(child) + L":\r\n" + TrimText(element.Messages())
                                       : element.ComposeMessages();
        if (entry.empty()) continue;
        // Entries are separated by a blank line.
        if (!entries.empty()) entries += L"\r\n\r\n";
        entries += entry;
    }
    FMessages = TrimText(entries);
    // The untrimmed text is returned for the parent to embed, while the element keeps the trimmed
    // copy.
    return entries;
}

// ---- TTreeComponent

TTreeComponent::TTreeComponent(ISelectionTreeView& view, TSelectionNode node, TOperationType kind,
                               std::unique_ptr<IInstallOperation> install)
    : TTreeElement(view, node), FKind(kind), FInstall(std::move(install)) {}

void TTreeComponent::SetState(TElementState state) {
    const TRepaintOnExit repaint(View());
    // Without an install operation, any requested state becomes esUnavailable with the fixed
    // message.
    if (!FInstall) {
        state = esUnavailable;
        SetMessages(NoInstallClassMessage);
    }
    // A product does not compose messages; its reasons come only through SetMessages.
    StoreState(state);
    // The parent is told the state actually stored, which may be the forced esUnavailable.
    if (TTreeElement* parent = ParentElement()) parent->SetState(state);
}

std::wstring TTreeComponent::GetHeader() const { return ProductHeaders[State()]; }

// ---- TTreeComponentList

TTreeComponentList::TTreeComponentList(ISelectionTreeView& view, TCreateOperation createOperation)
    : FView(view), FCreateOperation(std::move(createOperation)) {
    if (!FCreateOperation)
        FCreateOperation = [](TOperationType kind) -> std::unique_ptr<IInstallOperation> {
            // Returning null here makes the product unavailable through TTreeComponent::SetState.
            if (!HasInstallClass(kind)) return nullptr;
            return CreateInstallByType(kind);
        };
}

TTreeComponentList::~TTreeComponentList() = default;

TTreeComponent* TTreeComponentList::Add(TOperationType kind, TSelectionNode node) {
    // Allows one component per kind; a duplicate kind returns null and creates nothing.
    if (Find(kind)) return nullptr;
    FItems.push_back(std::make_unique<TTreeComponent>(FView, node, kind, FCreateOperation(kind)));
    return FItems.back().get();
}

TTreeComponent* TTreeComponentList::Find(TOperationType kind) const {
    const auto found = std::ranges::find_if(FItems, [kind](const auto& item) { return item->Kind() == kind; });
    return found == FItems.end() ? nullptr : found->get();
}

bool TTreeComponentList::ContainsAny(TOperationsTypeSet kinds) const { return !Select(kinds).empty(); }

bool TTreeComponentList::IsTicked(TOperationType kind) const {
    const TTreeComponent* component = Find(kind);
    return component && FView.IsTicked(component->Node());
}

void TTreeComponentList::RemoveKinds(TOperationsTypeSet kinds) {
    // Walking backwards keeps indices valid, because erase shifts only the items already visited.
    for (std::size_t i = FItems.size(); i-- > 0;) {
        if (!kinds.Contains(FItems[i]->Kind())) continue;
        const TSelectionNode node = FItems[i]->Node();
        const TSelectionNode parent = FView.Parent(node);
        FView.DeleteNode(node);
        // A group left without children is deleted as well, but only the direct parent.
        if (parent && FView.Children(parent).empty()) FView.DeleteNode(parent);
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void TTreeComponentList::SetMessages(TOperationsTypeSet kinds, const std::wstring& text) {
    for (TTreeComponent* component : Select(kinds)) component->SetMessages(text);
}

void TTreeComponentList::SetTicked(TOperationsTypeSet kinds, bool ticked) {
    for (TTreeComponent* component : Select(kinds)) FView.SetTicked(component->Node(), ticked);
}

void TTreeComponentList::SetStates(TOperationsTypeSet kinds, TElementState state) {
    for (TTreeComponent* component : Select(kinds)) component->SetState(state);
}

void TTreeComponentList::MarkProductsWithoutInstallClass() {
    for (const auto& item : FItems)
        if (!item->Install()) item->SetState(esUnavailable);
}

std::vector<TTreeComponent*> TTreeComponentList::Select(TOperationsTypeSet kinds) const {
    std::vector<TTreeComponent*> selected;
    for (const auto& item : FItems)
        if (kinds.Contains(item->Kind())) selected.push_back(item.get());
    return selected;
}
