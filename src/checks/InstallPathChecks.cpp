#include "checks/InstallPathChecks.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "config/ComponentProperties.h"
#include "core/InstallerCore.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/SystemFacts.h"
#include "util/Text.h"

namespace {

// The template with its "%s" replaced by the argument.
std::wstring FormatTemplate(std::wstring text, const std::wstring& argument) {
    // Only the first "%s" is replaced, and a template without one comes back unchanged. Example:
    // "need: %s." with "\"A\",\"B\"" gives "need: \"A\",\"B\".".
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, argument);
    return text;
}

int NeedFreeSpace(TOperationType kind) {
    const TInstallComponentsProps* component = GetInstallerCore().GetParams().GetComponentProps(kind);
    // A kind without component properties needs 0 MB, so it adds nothing to its drive's total.
    return component ? component->NeedFreeSpace() : 0;
}

const TOperationTypesUtils& OperationTypes() {
    const TOperationTypesUtils* types = GetInstallerCore().GetOperationTypes();
    Assert(types != nullptr);
    return *types;
}

}  // namespace

std::wstring TCustomCheckItem::ResultText() const {
    return FPassed ? GetSuccessText() : FormatTemplate(GetFailTemplate(), GetFailArgument());
}

// ---- Path checks in general

bool TInstallPathCheck::Execute() {
    // The kinds are reset so that failures from an earlier run do not linger into Passed,
    // FailingKinds or PassedForKind.
    FFailingKinds = {};
    CheckPaths();
    return FFailingKinds.Empty();
}

std::wstring TInstallPathCheck::GetFailArgument() const {
    const IInstallManager& manager = GetInstallerCore().GetInstallManager();
    std::wstring argument;
    // Walking the kind values rather than the install list puts the captions in kind order. Kinds
    // below otDatabase are never named.
    for (int kind = otDatabase; kind < OperationTypeCount; ++kind)
        if (FFailingKinds.Contains(static_cast<TOperationType>(kind)))
            argument += L"\"" + manager.GetOperationTypeCaption(static_cast<TOperationType>(kind)) + L"\",";
    // Removes the comma after the last entry: failing kinds A and B give "\"A\",\"B\"".
    TrimTrailingChar(argument, L',');
    return argument;
}

std::vector<TInstallPathCheck::TProduct> TInstallPathCheck::Products(TOperationsTypeSet skipped) {
    std::vector<TProduct> products;
    GetInstallerCore().GetInstallList().ForEach([&](IInstallOperation& operation) {
        if (!skipped.Contains(operation.Kind())) products.push_back({operation.Kind(), operation.GetInstallPath()});
    });
    return products;
}

TOperationsTypeSet TInstallPathCheck::SchemeTypes() { return OperationTypes().SchemeTypes; }

// ---- The checks

std::wstring TDiskSpaceCheck::GetFailTemplate() const {
    return L"Для встановлення обраних продуктів необхідно: %s.\r\n"
           L"Звільніть необхідне місце або оберіть інші шляхи інсталяції.";
}

void TDiskSpaceCheck::CheckPaths() {
    struct TDrive {
        std::int64_t FreeMB = 0;
        std::int64_t NeedMB = 0;
    };
    // Drive letters in either case name one drive.
    std::map<std::wstring, TDrive> drives;
    const auto driveOf = [](const TProduct& product) { return UpperCaseOrdinal(ExtractFileDrive(product.Path)); };
    // Scheme products are skipped because they are not installed into a folder.
    const std::vector<TProduct> products = Products(SchemeTypes());
    for (const TProduct& product : products) {
        const std::wstring drive = driveOf(product);
        // Only the first product on a drive queries its free space; later products on the same
        // drive just add their need.
        auto [place, first] = drives.try_emplace(drive);
        // Free space that cannot be queried counts as none; a path without a drive has none.
        if (first && !drive.empty())
            place->second.FreeMB = static_cast<std::int64_t>(GetFreeDiskSpace(IncludeTrailingBackslash(drive), 20));
        place->second.NeedMB += NeedFreeSpace(product.Kind);
    }
    // All the products on a drive fail together.
    for (const TProduct& product : products) {
        const TDrive& drive = drives.at(driveOf(product));
        // Every product on a drive fails once the drive's total need reaches its free space.
        // Example: 300 MB and 500 MB on C: with 700 MB free gives 700 - 800 = -100, so both fail.
        // Equal free space and need fails too.
        if (drive.FreeMB - drive.NeedMB <= 0) AddFailing(product.Kind);
    }
}

std::wstring TNonEmptyFolderCheck::GetFailTemplate() const {
    return L"Встановлення можливе тільки в порожню або нову директорію.\r\n"
           L"Директорії обрані для встановлення %s вже існують та містять файли.\r\n"
           L"Видаліть їх або оберіть інший шлях для встановлення.";
}

void TNonEmptyFolderCheck::CheckPaths() {
    for (const TProduct& product : Products(SchemeTypes()))
        if (DirectoryExists(product.Path) && !IsFolderEmpty(product.Path)) AddFailing(product.Kind);
}

std::wstring TWriteAccessCheck::GetFailTemplate() const {
    return L"Неможливо здійснити запис до директорій обраних для встановлення %s.\r\n"
           L"Перевірте коректність вказаних шляхів та права запису поточного користувача ОС.";
}

void TWriteAccessCheck::CheckPaths() {
    for (const TProduct& product : Products(SchemeTypes())) {
        // A folder that holds files is the previous check's failure.
        if (DirectoryExists(product.Path) && !IsFolderEmpty(product.Path)) continue;
        // See CanWrite: a missing folder is judged by its nearest existing ancestor.
        if (!CanWrite(product.Path)) AddFailing(product.Kind);
    }
}

std::wstring TDBPathDriveFilesystemCheck::GetFailTemplate() const {
    return L"Директорія обрана для встановлення %s розміщена у файловій системі, що не підтримується продуктом.";
}

void TDBPathDriveFilesystemCheck::CheckPaths() {
    const IInstallOperation* server = GetInstallerCore().GetInstallList().FindOperation(otDatabase);
    // With no database server in the install list, this check always passes.
    if (!server) return;
    const std::wstring root = ExtractFileDrive(server->GetInstallPath()) + L"\\";
    // Any file system name other than exactly "NTFS" on the server path's drive root marks the
    // server as failing.
    if (SystemFacts().FileSystemName(root) != L"NTFS") AddFailing(otDatabase);
}

std::wstring TSpecCharCheck::GetFailTemplate() const {
    return L"Директорія обрана для встановлення %s містить специфічні символи, що можуть призводити до нестабільної "
           L"роботи.\r\nРекомендується не використовувати символів, \"(\", \")\" в назвах директорій для встановлення.";
}

void TSpecCharCheck::CheckPaths() {
    // Passing the video types as the skipped set exempts video components. Scheme products are not
    // skipped here.
    for (const TProduct& product : Products(OperationTypes().VideoTypes))
        if (product.Path.find_first_of(L"()") != std::wstring::npos) AddFailing(product.Kind);
}

// ---- The list

void TCheckList::RunAll() {
    // Each Run stores its result in the check, so AllPassed and PassedForKind reflect this run.
    for (const auto& check : FItems) check->Run();
}

bool TCheckList::AllPassed() const {
    return std::ranges::all_of(FItems, [](const auto& check) { return check->Passed(); });
}

bool TCheckList::PassedForKind(TOperationType kind) const {
    // True even when checks failed, as long as none of them failed for this kind.
    return std::ranges::none_of(FItems, [kind](const auto& check) { return check->FailingKinds().Contains(kind); });
}

// ---- Write access

bool CanWrite(const std::wstring& path) {
    const std::wstring drive = ExtractFileDrive(path);
    // Only a two-character drive such as "C:" is accepted, which rules out network paths.
    if (path.empty() || drive.size() != 2) return false;
    const std::wstring folder = IncludeTrailingBackslash(path);
    if (DirectoryExists(folder)) {
        // A fresh GUID name keeps the probe from colliding with an existing entry. The probe is
        // removed again, so the folder is left as it was.
        const std::wstring probe = folder + NewGuidString();
        if (!CreateDirectoryW(probe.c_str(), nullptr)) return false;
        RemoveDirectoryW(probe.c_str());
        return true;
    }
    // Drops the trailing separator: "C:\A\B\" becomes "C:\A\B".
    const std::wstring missing = folder.substr(0, folder.size() - 1);
    // A drive root that is not an existing directory cannot be written.
    if (missing == drive) return false;
    // A file in the way, or a name that no folder can have, never becomes the folder.
    if (GetFileAttributesW(missing.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    if (!HasValidNameCharacters(missing.substr(missing.find_last_of(L"\\/") + 1))) return false;
    // Recurses on the parent folder. Example: "C:\A\B" missing with "C:\A" present ends in a probe
    // inside "C:\A".
    return CanWrite(ExtractFileDir(missing));
}
