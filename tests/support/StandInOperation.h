// An install operation that only knows its kind and its folder: it stands in for the kinds whose
// engines the program does not have yet, where a test needs them to be tickable and listable, and
// for any kind where only the folder matters.
#pragma once

#include "core/InstallOperations.h"
#include "util/FileSystem.h"

class TStandInOperation : public IInstallOperation {
public:
    explicit TStandInOperation(TOperationType kind) : FKind(kind) {}
    TOperationType Kind() const override { return FKind; }
    bool Install() override { return false; }
    bool Repair() override { return false; }
    bool Uninstall() override { return false; }
    bool Failed() const override { return FFailed; }
    void MarkFailed() override { FFailed = true; }
    std::wstring GetInstallPath() const override { return FPath; }
    void SetInstallPath(const std::wstring& path) override { FPath = IncludeTrailingBackslash(path); }
    bool IsUsingFiles(const std::wstring&, std::vector<TModuleUse>&) override { return false; }

private:
    TOperationType FKind;
    bool FFailed = false;
    std::wstring FPath;
};
