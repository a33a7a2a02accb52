// The install operations of a run as the core and the wizard see them: one operation per product
// kind, and the ordered list of the run's operations. The engines above the core implement both;
// the program entry hands the core its list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/InstallerTypes.h"
#include "util/ProcessList.h"

// Installs, repairs or uninstalls one product. The actions never end the program: a failure is
// logged, reported on the progress page and kept in Failed.
class IInstallOperation {
public:
    virtual ~IInstallOperation() = default;
    // The product kind the operation serves.
    virtual TOperationType Kind() const = 0;
    virtual bool Install() = 0;
    virtual bool Repair() = 0;
    virtual bool Uninstall() = 0;
    // Whether the last action ended unsuccessfully.
    virtual bool Failed() const = 0;
    // Counts the operation as failed without running it (a scheme whose server failed).
    virtual void MarkFailed() = 0;
    // The product's folder, with a trailing separator.
    virtual std::wstring GetInstallPath() const = 0;
    virtual void SetInstallPath(const std::wstring& path) = 0;
    // Whether the program exePath or one of the modules is a file of this product; marks the
    // modules that are.
    virtual bool IsUsingFiles(const std::wstring& exePath, std::vector<TModuleUse>& modules) = 0;
};

// The operations of this run, at most one per kind, kept in the order they run: by kind,
// ascending for install and repair, descending for uninstall.
class IInstallList {
public:
    virtual ~IInstallList() = default;
    virtual void Clear() = 0;
    // Adds an operation of that kind unless the list has one.
    virtual void AddOperation(TOperationType type) = 0;
    // The operation of that kind, or none.
    virtual IInstallOperation* FindOperation(TOperationType type) const = 0;
    virtual bool ContainsAnyOf(TOperationsTypeSet types) const = 0;
    // Whether some operation's last action failed.
    virtual bool HasFailed() const = 0;
    // Sets the folder of the operation of that kind, if the list has one.
    virtual void SetInstallPath(const std::wstring& path, TOperationType type) = 0;
    virtual size_t Count() const = 0;

    // The cursor starts before the first operation; MoveNext advances it and tells whether an
    // operation is there; Current is that operation.
    virtual void Reset() = 0;
    virtual bool MoveNext() = 0;
    virtual IInstallOperation& Current() const = 0;
    // Resets the cursor and calls back with each operation in order.
    virtual void ForEach(const std::function<void(IInstallOperation&)>& callback) = 0;
};
