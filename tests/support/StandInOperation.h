// An install operation that only knows its kind: it stands in for the kinds whose engines the
// program does not have yet, where a test needs them to be tickable and listable.
#pragma once

#include "core/InstallOperations.h"

class TStandInOperation : public IInstallOperation {
public:
    explicit TStandInOperation(TOperationType kind) : FKind(kind) {}
    TOperationType Kind() const override { return FKind; }
    bool Install() override { return false; }
    bool Repair() override { return false; }
    bool Uninstall() override { return false; }
    bool Failed() const override { return FFailed; }
    void MarkFailed() override { FFailed = true; }
    std::wstring GetInstallPath() const override { return {}; }
    void SetInstallPath(const std::wstring&) override {}
    bool IsUsingFiles(const std::wstring&, std::vector<TModuleUse>&) override { return false; }

private:
    TOperationType FKind;
    bool FFailed = false;
};
