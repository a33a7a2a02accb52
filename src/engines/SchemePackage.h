// Scheme packages: the password-protected ZIP archive that delivers a database scheme. Its
// SchemeParams.ini names the scheme's owner (section SCHEME_INFO), the export dump to import
// (section DUMP) and the SQL scripts to run (every other section), each item with its place in the
// run, its file in the package and its progress caption. The package is unpacked into a working
// folder of its own, which holds the owner's password and so goes when the install ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/Exceptions.h"

class TDebugFilesUtils;

// One section of an INI file, read through the system's INI routines (keys in any letter case).
class TIniSection {
public:
    TIniSection(std::wstring iniFile, std::wstring section);

    // Decimal, or hexadecimal after "0x"; a missing or invalid value reads as 0.
    int ReadInteger(const wchar_t* key) const;
    // An integer: 0 is false, any other number true (so a word such as True reads as false).
    bool ReadBool(const wchar_t* key) const;
    // A missing key reads as empty; every "#13#10" becomes a line break.
    std::wstring ReadString(const wchar_t* key) const;
    // Whether the key holds a value ReadInteger reads as it stands, rather than the 0 of a missing
    // or invalid one.
    bool HasInteger(const wchar_t* key) const;

private:
    std::wstring ReadRaw(const wchar_t* key) const;

    std::wstring FIniFile, FSection;
};

// The names of the file's sections in file order.
std::vector<std::wstring> IniSectionNames(const std::wstring& iniFile);
// Whether the file has the section with at least one key (its name in any letter case).
bool IniSectionExists(const std::wstring& iniFile, const std::wstring& section);

// An object filled from one INI section, each class reading its own keys.
class TIniSectionContainer {
public:
    virtual ~TIniSectionContainer() = default;
    void LoadFromIni(const std::wstring& iniFile, const std::wstring& section);

protected:
    // Reads the class's keys, the base class's first.
    virtual void ReadKeys(const TIniSection& section) = 0;
};

// The scheme's owner.
class TSchemePackageInfo : public TIniSectionContainer {
public:
    static constexpr const wchar_t* SectionName = L"SCHEME_INFO";

    const std::wstring& Login() const { return FLogin; }
    const std::wstring& Password() const { return FPassword; }

protected:
    void ReadKeys(const TIniSection& section) override;

private:
    std::wstring FLogin, FPassword;
};

// What the package's items ask of the scheme install.
class ISchemeInstaller {
public:
    virtual ~ISchemeInstaller() = default;
    // Whether a SQL command run so far failed.
    virtual bool HasSqlErrors() const = 0;
    virtual void SetCaption(const std::wstring& text) = 0;
    virtual void RunOwnerScript(const std::wstring& fileName) = 0;
    virtual void RunSysScript(const std::wstring& fileName) = 0;
    virtual void ImportDump(const std::wstring& fileName) = 0;
};

class TAbstractSchemePackageItem : public TIniSectionContainer {
public:
    virtual void Apply(ISchemeInstaller& installer) = 0;

    // The items run in ascending Order.
    int Order() const { return FOrder; }
    // The name in the package; once loaded, the full path in the working folder.
    const std::wstring& FileName() const { return FFileName; }
    void SetFileName(std::wstring fileName) { FFileName = std::move(fileName); }
    const std::wstring& Caption() const { return FCaption; }

protected:
    void ReadKeys(const TIniSection& section) override;

private:
    int FOrder = 0;
    std::wstring FFileName, FCaption;
};

// The export dump, loaded with Oracle's import utility; its caption is not shown.
class TImpDumpItem : public TAbstractSchemePackageItem {
public:
    static constexpr const wchar_t* SectionName = L"DUMP";

    void Apply(ISchemeInstaller& installer) override { installer.ImportDump(FileName()); }
};

// A SQL script, run as SYS or as the scheme's owner after its caption is shown.
class TScriptItem : public TAbstractSchemePackageItem {
public:
    bool IsSysExec() const { return FIsSysExec; }
    void Apply(ISchemeInstaller& installer) override;

protected:
    void ReadKeys(const TIniSection& section) override;

private:
    bool FIsSysExec = false;
};

// An owning list of items.
class TScriptList {
public:
    size_t Count() const { return FItems.size(); }
    TAbstractSchemePackageItem& Items(size_t index) const { return *FItems.at(index); }
    // The index of the first item with exactly that FileName (letter case counts), or -1.
    int IndexOf(const std::wstring& fileName) const;

protected:
    std::vector<std::unique_ptr<TAbstractSchemePackageItem>> FItems;
};

// A package that cannot be used: the reason, for the user.
class ESchemePackageError : public Exception {
public:
    using Exception::Exception;
    const wchar_t* ClassName() const noexcept override { return L"ESchemePackageError"; }
};

// Deletes a package's working folder (with a trailing separator) and the files in it, as a package
// unpacks them; nothing when it does not exist.
void RemoveSchemeWorkingFolder(const std::wstring& folder, TDebugFilesUtils& fileOps);

class TSchemePackage : public TScriptList {
public:
    // Names a new working folder under the temporary folder; it is made when a package is loaded.
    TSchemePackage();

    // Unpacks the package (with the scheme packages' password) into the working folder and reads
    // its items. Raises EZipError when the archive cannot be unpacked and ESchemePackageError when
    // it lacks SchemeParams.ini or its section SCHEME_INFO, or an item names a file that is not a
    // bare file name or not in the package; the list and the owner are then left as they were.
    void LoadPackage(const std::wstring& packageFile);
    // Reads the package as LoadPackage does, into the working folder, which it then deletes, and
    // returns every problem found: those that make LoadPackage refuse the package, and those it
    // passes over silently (an Order or IsSysExec that is not a number and so reads as 0, items
    // of equal Order, an owner's login that the install will refuse). The list and the owner are
    // left as they were.
    std::vector<std::wstring> CheckPackage(const std::wstring& packageFile);
    // Sorts the items by Order (equal ones keep their order in the file) and applies them in turn,
    // skipping every item after a SQL command has failed.
    void ExecuteItems(ISchemeInstaller& installer);
    // Deletes the working folder with everything in it.
    void RemoveWorkingFolder(TDebugFilesUtils& fileOps) const { RemoveSchemeWorkingFolder(FWorkingFolder, fileOps); }

    const TSchemePackageInfo& Info() const { return FInfo; }
    // With a trailing separator.
    const std::wstring& WorkingFolder() const { return FWorkingFolder; }

private:
    // Called with every problem; refuses: the package cannot be used.
    using TFinding = std::function<void(const std::wstring& message, bool refuses)>;
    // Unpacks and reads the package; a problem that refuses it ends the reading when the finding
    // returns. Returns whether everything needed was read; then Info and the list are the package's.
    bool ReadPackage(const std::wstring& packageFile, const TFinding& found);

    TSchemePackageInfo FInfo;
    const std::wstring FWorkingFolder;
};
