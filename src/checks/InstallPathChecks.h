// The checks of the install folders chosen on the install-path page, run before the wizard may go
// on: free space on every drive, new or empty folders, write access, the file system of the
// database server's folder and no parentheses in folder names. Each check examines the operations
// of the installer core's install list and names the products whose folders failed; showing the
// results is the page's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/InstallerTypes.h"

// A check with a caption and a text for either result.
class TCustomCheckItem {
public:
    virtual ~TCustomCheckItem() = default;

    virtual std::wstring GetCaption() const = 0;
    // The failure text with "%s" where the argument goes.
    virtual std::wstring GetFailTemplate() const = 0;
    // Runs the check; true when it passed.
    virtual bool Execute() = 0;
    virtual std::wstring GetSuccessText() const = 0;
    virtual std::wstring GetFailArgument() const = 0;

    // Execute, with the result kept.
    void Run() { FPassed = Execute(); }
    // The result of the last run; false before the first.
    bool Passed() const { return FPassed; }
    // What the last result says: the success text, or the failure template with its argument.
    std::wstring ResultText() const;

private:
    bool FPassed = false;
};

// A check of the products' folders: the kinds of the products whose folders failed.
class TInstallPathCheck : public TCustomCheckItem {
public:
    // Passes when no product failed.
    bool Execute() override;
    std::wstring GetSuccessText() const override { return L"Перевірка успішно виконана."; }
    // The captions of the failing kinds, in the order of the kinds, each in double quotes,
    // joined by commas.
    std::wstring GetFailArgument() const override;

    // The kinds whose folders failed in the last run.
    TOperationsTypeSet FailingKinds() const { return FFailingKinds; }

protected:
    // A product of the install list as the checks see it.
    struct TProduct {
        TOperationType Kind;
        std::wstring Path;  // with a trailing separator
    };

    // Examines the folders and adds the kinds that fail.
    virtual void CheckPaths() = 0;
    void AddFailing(TOperationType kind) { FFailingKinds.Include(kind); }
    // The operations of the install list, in list order, but those of the skipped kinds.
    static std::vector<TProduct> Products(TOperationsTypeSet skipped);
    // The configured scheme types: the products that are not installed into a folder.
    static TOperationsTypeSet SchemeTypes();

private:
    TOperationsTypeSet FFailingKinds;
};

// Enough free space on every drive for all the products going there.
class TDiskSpaceCheck : public TInstallPathCheck {
public:
    std::wstring GetCaption() const override { return L"Перевірка місця на обраних дисках"; }
    std::wstring GetFailTemplate() const override;

protected:
    void CheckPaths() override;
};

// Every folder is new or empty.
class TNonEmptyFolderCheck : public TInstallPathCheck {
public:
    std::wstring GetCaption() const override { return L"Перевірка на існування обраних директорій"; }
    std::wstring GetFailTemplate() const override;

protected:
    void CheckPaths() override;
};

// The user may create every new or empty folder (see CanWrite).
class TWriteAccessCheck : public TInstallPathCheck {
public:
    std::wstring GetCaption() const override { return L"Перевірка прав для запису в директорію"; }
    std::wstring GetFailTemplate() const override;

protected:
    void CheckPaths() override;
};

// The database server's folder lies on an NTFS volume.
class TDBPathDriveFilesystemCheck : public TInstallPathCheck {
public:
    std::wstring GetCaption() const override { return L"Перевірка типу файлової системи"; }
    std::wstring GetFailTemplate() const override;

protected:
    void CheckPaths() override;
};

// No folder but those of video components holds a parenthesis.
class TSpecCharCheck : public TInstallPathCheck {
public:
    std::wstring GetCaption() const override { return L"Перевірка специфічних символів шляху"; }
    std::wstring GetFailTemplate() const override;

protected:
    void CheckPaths() override;
};

// The checks of the page, run together in the order they were added.
class TCheckList {
public:
    void Add(std::unique_ptr<TInstallPathCheck> check) { FItems.push_back(std::move(check)); }
    void Clear() { FItems.clear(); }
    const std::vector<std::unique_ptr<TInstallPathCheck>>& Items() const { return FItems; }

    void RunAll();
    // Whether every check passed in its last run.
    bool AllPassed() const;
    // False when some check failed for the kind in its last run.
    bool PassedForKind(TOperationType kind) const;

private:
    std::vector<std::unique_ptr<TInstallPathCheck>> FItems;
};

// Whether this user can create the folder: in a folder that exists, a subfolder is created and
// removed again; a missing folder is judged by its nearest existing ancestor, and only when every
// missing part is a name a folder can have. False for an empty path, for one without a drive
// letter (a network path) and for a path below a file.
bool CanWrite(const std::wstring& path);
