// Products installed from a ZIP archive of the medium: workstation applications and video
// components (shortcuts, a firewall exception, settings keys) and the Oracle Instant Client
// (system environment variables). The install records every file it put on the disk and every
// folder it made; the uninstall removes exactly those; a failed install takes back what it did.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/CustomInstall.h"
#include "engines/InstalledPaths.h"

class IWizardOptions;
class TArmProps;
class TZipReader;

class TFromArchiveInstall : public TCustomInstall {
public:
    // Whether the program or a module is one of the installed files; marks the modules that are.
    bool IsUsingFiles(const std::wstring& exePath, std::vector<TModuleUse>& modules) override;

protected:
    // A product already recorded keeps its recorded folder and lists.
    TFromArchiveInstall(TOperationType kind, const std::wstring& className);

    bool DoInstall() override;
    bool DoUninstall() override;
    // A new install over the old one.
    bool DoRepair() override { return DoInstall(); }

    virtual void DeleteAdditionalFiles() {}
    virtual void UnregisterComponents() = 0;
    virtual void RegisterComponents() = 0;
    virtual std::wstring GetArchivePath() const = 0;

    // For the registration: records the file as installed (and as made by this install when it
    // does not exist yet), and the folders up to it that do not exist yet as created.
    void AddInstalledFile(const std::wstring& path);
    void RecordNewFolders(const std::wstring& folder);
    // Something the registration did that a failed install must take back; described in the log.
    void AddUndoStep(const std::wstring& description, std::function<void()> undo);
    // Removes the folder when it is empty and this product made it, then each emptied parent
    // that it made too; never a folder of the shell (the desktops and the start menus).
    void RemoveCreatedFolderUp(const std::wstring& folder);
    // Writes the record: the folder, the configuration's version and the lists as they are now.
    // Whatever the install writes is in the lists and saved before it is written.
    void SaveRecord();
    // Whether the product had a record when the current install began (a repair).
    bool WasRecorded() const { return FWasRecorded; }

    TInstalledPathList FInstalledFiles;
    // Folders with a trailing separator: those the product made, and its start-menu folder.
    TInstalledPathList FInstalledFolders;

private:
    // What the current install changed on the machine.
    struct TChanges {
        std::vector<std::wstring> CreatedFiles;
        std::vector<std::wstring> CreatedFolders;
        std::vector<std::pair<std::wstring, std::function<void()>>> UndoSteps;
    };

    void ReadInstalledLists();
    bool IsOwnRecordedPath(const std::wstring& path, bool folder) const;
    bool Unpack();
    void RecordArchiveEntries(const TZipReader& archive);
    // Takes back what the failed install did, newest first, and forgets it in the lists.
    void Rollback(const TInstalledPathList& filesBefore, const TInstalledPathList& foldersBefore);

    TChanges FChanges;
    bool FWasRecorded = false;
};

// Workstation applications (otFirstARM .. otARM7) and video components (otVideo1 .. otVideo5).
class TArmInstall : public TFromArchiveInstall {
public:
    explicit TArmInstall(TOperationType kind);

protected:
    bool DoUninstall() override;
    void DeleteAdditionalFiles() override;
    // Deletes the program's settings keys of the current user, the machine and every loaded profile.
    void UnregisterComponents() override;
    // The firewall exception and the shortcuts the options page asks for; none for otVideo1 .. 3.
    void RegisterComponents() override;
    std::wstring GetArchivePath() const override;

private:
    const TArmProps& Props() const;
    std::wstring ExePath() const;
    void CreateShortcuts(IWizardOptions& options, const std::wstring& name, const std::wstring& target);
};

// The Oracle Instant Client (otInstantClient): its folder on the system PATH, NLS_LANG and ORACLE_HOME.
class TInstantClientInstall : public TFromArchiveInstall {
public:
    explicit TInstantClientInstall(TOperationType kind);

protected:
    void UnregisterComponents() override;
    void RegisterComponents() override;
    std::wstring GetArchivePath() const override;
};

// The archives a medium (setupDir, with a separator) holds for the components: an application's
// or video component's under files\arm, the Instant Client's under files\oracle; fileName
// without ".zip".
std::wstring ArmArchivePath(const std::wstring& setupDir, const std::wstring& fileName);
std::wstring InstantClientArchivePath(const std::wstring& setupDir, const std::wstring& fileName);

// The ";"-separated list with element added at the end; element must not be empty.
std::wstring AppendPathElement(const std::wstring& list, const std::wstring& element);
// The list without its last element equal to element (letter case ignored); the list itself
// when it has none. The other elements, empty ones included, stay as they were.
std::wstring RemovePathElement(const std::wstring& list, const std::wstring& element);
bool HasPathElement(const std::wstring& list, const std::wstring& element);
