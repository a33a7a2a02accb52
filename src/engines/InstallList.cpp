/*
 * Keeps one owned operation per kind, sorted by kind after every addition, with a forward cursor
 * for iteration. Creation goes through a replaceable callback that defaults to
 * CreateInstallByType. Reset, MoveNext and Current share the cursor with ForEach.
 */
#include "engines/InstallList.h"

#include <algorithm>

#include "core/InstallerCore.h"
#include "engines/InstallClasses.h"
#include "util/Exceptions.h"

TInstallList::TInstallList(TCreateOperation createOperation)
    : FCreateOperation(createOperation ? std::move(createOperation) : [](TOperationType kind) {
          return std::unique_ptr<IInstallOperation>(CreateInstallByType(kind));
      }) {}

TInstallList::~TInstallList() = default;

void TInstallList::Clear() {
    FOperations.clear();
    // The cursor must be reset too, because an index into the cleared vector would be out of
    // range.
    Reset();
}

void TInstallList::AddOperation(TOperationType type) {
    // Adding a kind twice is a no-op, so the list holds at most one operation per kind.
    if (FindOperation(type)) return;
    FOperations.push_back(FCreateOperation(type));
    // The direction is read at each addition, so the order follows the action that was current
    // when the last operation was added.
    const bool descending = GetInstallerCore().GetActionType() == iatUninstall;
    std::sort(FOperations.begin(), FOperations.end(), [descending](const auto& a, const auto& b) {
        return descending ? a->Kind() > b->Kind() : a->Kind() < b->Kind();
    });
}

IInstallOperation* TInstallList::FindOperation(TOperationType type) const {
    const auto found = std::find_if(FOperations.begin(), FOperations.end(),
                                    [type](const auto& operation) { return operation->Kind() == type; });
    // The pointer stays owned by the list and is only valid until Clear or the list's destruction.
    return found == FOperations.end() ? nullptr : found->get();
}

bool TInstallList::ContainsAnyOf(TOperationsTypeSet types) const {
    return std::any_of(FOperations.begin(), FOperations.end(),
                       [types](const auto& operation) { return types.Contains(operation->Kind()); });
}

bool TInstallList::HasFailed() const {
    return std::any_of(FOperations.begin(), FOperations.end(), [](const auto& operation) { return operation->Failed(); });
}

void TInstallList::SetInstallPath(const std::wstring& path, TOperationType type) {
    if (IInstallOperation* operation = FindOperation(type)) operation->SetInstallPath(path);
}

// Trace: from BeforeFirst the cursor goes to 0; at size() it stays there, so repeated calls keep
// returning false. An empty list returns false on the first call.
bool TInstallList::MoveNext() {
    if (FCursor == BeforeFirst)
        FCursor = 0;
    else if (FCursor < FOperations.size())
        ++FCursor;
    return FCursor < FOperations.size();
}

IInstallOperation& TInstallList::Current() const {
    // Guards against calling Current before the first MoveNext or after it returned false.
    Assert(FCursor < FOperations.size(), L"TInstallList.Current: курсор не стоїть на операції");
    return *FOperations[FCursor];
}

void TInstallList::ForEach(const std::function<void(IInstallOperation&)>& callback) {
    // Resets the shared cursor, so a ForEach inside a manual MoveNext loop leaves that loop at the
    // end.
    Reset();
    while (MoveNext()) callback(Current());
}
