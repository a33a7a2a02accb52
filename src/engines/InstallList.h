// The install operations of this run, one per selected product, in the order they run: by kind,
// ascending for install and repair (the server first, then the client, the applications, the
// schemes and the video components), descending for uninstall.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/InstallOperations.h"

class TInstallList : public IInstallList {
public:
    using TCreateOperation = std::function<std::unique_ptr<IInstallOperation>(TOperationType kind)>;

    // Operations are created by createOperation; by their kind's install class unless given.
    explicit TInstallList(TCreateOperation createOperation = {});
    ~TInstallList() override;

    void Clear() override;
    // Creates the operation and sorts the list again by the installer core's current action.
    void AddOperation(TOperationType type) override;
    IInstallOperation* FindOperation(TOperationType type) const override;
    bool ContainsAnyOf(TOperationsTypeSet types) const override;
    bool HasFailed() const override;
    void SetInstallPath(const std::wstring& path, TOperationType type) override;
    size_t Count() const override { return FOperations.size(); }

    void Reset() override { FCursor = BeforeFirst; }
    bool MoveNext() override;
    IInstallOperation& Current() const override;
    void ForEach(const std::function<void(IInstallOperation&)>& callback) override;

private:
    static constexpr size_t BeforeFirst = static_cast<size_t>(-1);

    TCreateOperation FCreateOperation;
    std::vector<std::unique_ptr<IInstallOperation>> FOperations;
    size_t FCursor = BeforeFirst;
};
