// Database schemes (otFirstScheme .. otScheme5), installed from a scheme package of the medium
// into the local Oracle database: the scheme's owner is dropped, then the package's SQL scripts
// run (as the owner or as SYS) and its export dump is imported with Oracle's imp, in the
// package's order. The uninstall drops the owner.
#pragma once

#include <string>
#include <vector>

#include "engines/CustomInstall.h"
#include "engines/SchemePackage.h"

class TSchemeInstall : public TCustomInstall, public ISchemeInstaller {
public:
    explicit TSchemeInstall(TOperationType kind);

    // No process uses a scheme's files.
    bool IsUsingFiles(const std::wstring&, std::vector<TModuleUse>&) override { return false; }

    // ISchemeInstaller: a failed import counts as a failed command, so that the remaining items
    // are skipped and the install fails.
    bool HasSqlErrors() const override { return TCustomInstall::HasSqlErrors() || FImportFailed; }
    // The caption of the progress page.
    void SetCaption(const std::wstring& text) override;
    // Runs a script of the package as the scheme's owner.
    void RunOwnerScript(const std::wstring& fileName) override;
    // Runs a script of the package as SYS, with the owner's password in place of every
    // "%SCHEME_PASSWORD%" (masked in the log).
    void RunSysScript(const std::wstring& fileName) override;
    // Imports a dump of the package into the owner's scheme with the imp of the installed server's
    // Oracle home; imp's own log goes to the log folder as import_<login>.log. The credentials
    // reach imp through a parameter file that lives only while imp runs. An exit code other than 0
    // (imp's for an import that terminated unsuccessfully) fails the install.
    void ImportDump(const std::wstring& fileName) override;

protected:
    // Fails, changing nothing, when the package cannot be loaded (the reason is shown and logged)
    // or its owner is not a plain Oracle name. The package's working folder goes in every case.
    // The record names the working folder and the owner before either is made; a failed install
    // deletes the record.
    bool DoInstall() override;
    // Removes the working folder an install ended half-way left, drops the recorded owner and
    // deletes the record. With no owner recorded nothing is dropped; an owner that is not a plain
    // Oracle name fails the uninstall and keeps the record.
    bool DoUninstall() override;

private:
    bool InstallPackage();
    bool LoadPackage();
    // Whether the login may stand in SQL and on imp's command line; logs the refusal.
    bool CheckLogin(const std::wstring& login);
    void DropScheme(const std::wstring& login, int target);
    // The progress target of the package's item of that file.
    int ItemTarget(const std::wstring& fileName) const;

    TSchemePackage FPackage;
    bool FImportFailed = false;
};

// The scheme package of a medium (setupDir, with a separator): files\scheme\<package name>.
std::wstring SchemePackagePath(const std::wstring& setupDir, const std::wstring& packageName);

// Whether the text is an Oracle name that needs no quotes: a letter, then letters, digits, "_",
// "$" and "#" (Latin letters only), 30 characters at most.
bool IsPlainOracleIdentifier(const std::wstring& name);
