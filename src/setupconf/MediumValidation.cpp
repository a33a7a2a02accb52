/*
 * Checks an installation medium folder and returns every problem found, each with a place relative
 * to the medium. TMediumCheck drives the run. It checks setup.exe and setup.chm, then loads the
 * configuration package into the program's configuration controller. It then walks the component
 * tree, every component type and the other elements the run reads, checking each file they name.
 * For its lifetime TProblemList is both the list and the receiver the configuration readers report
 * into, so both kinds of problem land in one list with duplicates dropped. CheckComponents must
 * run before CheckRunElements because it sets the flag that decides whether database templates are
 * checked.
 */
#include "setupconf/MediumValidation.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>

#include "config/ComponentProperties.h"
#include "config/ComponentTree.h"
#include "config/ConfigController.h"
#include "config/ConfigProblems.h"
#include "config/DatabaseTemplates.h"
#include "config/InstallParams.h"
#include "config/ThirdPartyProducts.h"
#include "config/WizardPageProperties.h"
#include "engines/ArchiveInstall.h"
#include "engines/OracleXEInstall.h"
#include "engines/SchemeInstall.h"
#include "engines/SchemePackage.h"
#include "engines/StandardServerFiles.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"
#include "zip/ZipReader.h"

namespace {

// These are the places for problems in the package itself and in the params.xml inside it;
// ElementPlace starts every element path with the latter.
const wchar_t* const PackageName = L"setup.conf";
const wchar_t* const ParamsPlace = L"setup.conf › params.xml";

// The problems found so far; the configuration's readers report into it while the check runs.
class TProblemList : public IConfigProblems {
public:
    // Registers this object as the configuration's problem receiver and unregisters it on
    // destruction, so the readers report here only while the check lives; copying is deleted
    // because the registered pointer must stay at this address.
    explicit TProblemList(std::wstring medium) : FMedium(std::move(medium)) { SetConfigProblems(this); }
    ~TProblemList() override { SetConfigProblems(nullptr); }
    TProblemList(const TProblemList&) = delete;
    TProblemList& operator=(const TProblemList&) = delete;

    void Report(const TXmlNode& node, const std::wstring& property, const std::wstring& message) override {
        Add(ElementPlace(node, property), message);
    }

    // The place is the params place, a space, XmlPath(node) and, when a property is given, " ["
    // property "]", as in the params place followed by the node's path and " [FileName]".
    static std::wstring ElementPlace(const TXmlNode& node, const std::wstring& property = {}) {
        std::wstring place = std::wstring(ParamsPlace) + L" " + XmlPath(node);
        if (!property.empty()) place += L" [" + property + L"]";
        return place;
    }

    // A file of the medium is named relative to the medium.
    std::wstring FilePlace(const std::wstring& path) const {
        // Strips the medium prefix, collapses every doubled backslash and drops a leading one:
        // with medium C:\M\, the path C:\M\files\\a.zip becomes files\\a.zip and then files\a.zip.
        std::wstring place = path.starts_with(FMedium) ? path.substr(FMedium.size()) : path;
        for (size_t doubled; (doubled = place.find(L"\\\\")) != std::wstring::npos;) place.erase(doubled, 1);
        if (place.starts_with(L"\\")) place.erase(0, 1);
        return place;
    }

    // A component that is loaded twice (named in two nodes) reports the same problem twice: once counts.
    void Add(const std::wstring& place, const std::wstring& message) {
        // The search is linear over every problem so far, and a problem is dropped only when both
        // its place and its message match exactly.
        for (const TMediumProblem& problem : FProblems)
            if (problem.Place == place && problem.Message == message) return;
        FProblems.push_back({place, message});
    }
    void AddForFile(const std::wstring& path, const std::wstring& message) { Add(FilePlace(path), message); }

    // Leaves the list in a moved-from state, so Run calls it once, last.
    std::vector<TMediumProblem> Take() { return std::move(FProblems); }

private:
    const std::wstring FMedium;
    std::vector<TMediumProblem> FProblems;
};

// Whether the file is there and can be read to its end; reports it otherwise.
bool CheckReadableFile(TProblemList& problems, const std::wstring& path, const std::wstring& what) {
    // A missing path or a directory is reported as a missing file without any attempt to open it.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        problems.AddForFile(path, L"немає файлу: " + what + L".");
        return false;
    }
    const TUniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // Reads in 64 KiB chunks into a scratch buffer that is thrown away; the loop ends when
    // ReadFile fails or returns zero bytes, the end of the file.
    std::string buffer(1 << 16, '\0');
    DWORD read = 0;
    // A failed open leaves readable false, so the loop is skipped and the failure is reported
    // below.
    bool readable = static_cast<bool>(file);
    while (readable && (readable = ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) &&
           read > 0) {
    }
    if (!readable) problems.AddForFile(path, L"файл не читається (" + what + L"): " + SystemErrorMessage(GetLastError()) + L".");
    return readable;
}

// An archive the install extracts: its directory, then every entry through its CRC.
void CheckArchive(TProblemList& problems, const std::wstring& path, const std::wstring& what) {
    // A missing or unreadable archive is reported once by CheckReadableFile and not opened.
    if (!CheckReadableFile(problems, path, what)) return;
    try {
        const TZipReader archive(path);
        for (const TZipEntry& entry : archive.Entries()) {
            if (entry.IsFolder()) continue;
            try {
                archive.TestEntry(entry);
            } catch (const EZipError& error) {
                // Each file entry is tested on its own, so a bad entry is reported as archive ›
                // entry name and the remaining entries are still tested.
                problems.Add(problems.FilePlace(path) + L" › " + entry.Name, error.Message());
            }
        }
    } catch (const EZipError& error) {
        // A failure to open the archive or read its directory is reported against the archive file
        // alone.
        problems.AddForFile(path, error.Message());
    }
}

// The element a component reads: the first of its name under its parent.
TXmlNode ElementOf(const TConfigElement& element) {
    return element.GetParentNode().SelectSingleNode(element.GetNodeName());
}

// Names a component in messages by its operation type caption followed by its node name in
// parentheses.
std::wstring ComponentName(const TInstallComponentsProps& component) {
    return L"компонент \"" + component.OperationTypeCaption() + L"\" (" + component.GetNodeName() + L")";
}

// Runs one reading step of the configuration; what it raises is a problem of the place given.
template <class TStep>
void Read(TProblemList& problems, const std::wstring& place, TStep step) {
    // Only Exception is caught, so a failing step is recorded and the caller's next step still
    // runs; other exceptions propagate.
    try {
        step();
    } catch (const Exception& error) {
        problems.Add(place, error.Message());
    }
}

class TMediumCheck {
public:
    // FProblems is built from FMedium, which works because FMedium is declared first and so is
    // initialised first.
    explicit TMediumCheck(std::wstring medium) : FMedium(std::move(medium)), FProblems(FMedium) {}

    std::vector<TMediumProblem> Run() {
        // setup.exe and setup.chm are checked even when the configuration cannot be loaded;
        // everything after needs a loaded configuration.
        CheckReadableFile(FProblems, FMedium + L"setup.exe", L"програма встановлення");
        CheckHelpFile();
        if (LoadConfiguration()) {
            CheckComponentTree(FTree);
            CheckComponents();
            CheckRunElements();
        }
        // Drops the controller LoadConfiguration installed; this is reached also when loading
        // failed.
        SetConfigController(nullptr);
        return FProblems.Take();
    }

private:
    void CheckHelpFile() {
        const std::wstring help = FMedium + L"setup.chm";
        if (!CheckReadableFile(FProblems, help, L"файл довідки")) return;
        // A compiled help file starts with the signature "ITSF".
        std::string start;
        try {
            // A failed read leaves start empty, and a file shorter than four bytes gives a shorter
            // string; either fails the signature test below.
            start = ReadFileBytes(help).substr(0, 4);
        } catch (const EOSError&) {
        }
        if (start != "ITSF") FProblems.AddForFile(help, L"файл не є скомпільованою довідкою HTML Help (CHM).");
    }

    bool LoadConfiguration() {
        std::string bytes;
        try {
            // A package that cannot be read is reported at the package name, a params.xml that
            // cannot be decoded or parsed at the params place; either stops the configuration
            // checks.
            bytes = ReadConfigPackage(FMedium + PackageName);
        } catch (const Exception& error) {
            FProblems.Add(PackageName, error.Message());
            return false;
        }
        try {
            SetConfigController(TConfigController::FromText(DecodeConfigText(bytes)));
        } catch (const Exception& error) {
            FProblems.Add(ParamsPlace, error.Message());
            return false;
        }
        const IConfigNodes& nodes = GetConfigController().GetConfigNodes();
        // A tree that fails to load is reported but does not stop the check: FParams is built on
        // whatever FTree holds, and the later checks see its components.
        Read(FProblems, TProblemList::ElementPlace(nodes.GetComponentTreeNode()),
             [&] { FTree.LoadFromNode(nodes.GetComponentTreeNode()); });
        FParams = std::make_unique<TCustomInstallParams>(FTree);
        return true;
    }

    // Every class a node names must be one of the components, and named once in the tree.
    void CheckComponentTree(const TComponentTreeNodeList& list) {
        // Depth first: a node's components are checked before its children, so FNamedClasses
        // gathers classes across every level.
        for (size_t i = 0; i < list.Count(); ++i) {
            const TComponentTreeNode& node = list.Items(i);
            for (size_t c = 0; c < node.Components().Count(); ++c) {
                const std::wstring name = node.Components().Items(c).ClassName();
                const auto* component = dynamic_cast<const TInstallComponentsProps*>(&node.Components().Items(c));
                // A class is rejected when it is not a TInstallComponentsProps or its type is
                // NoOperationType or otNone; only an accepted class enters FNamedClasses, where a
                // second emplace of the same name fails and the report cites the node that held it
                // first.
                if (!component || FParams->GetComponentType(*component) == NoOperationType ||
                    FParams->GetComponentType(*component) == otNone)
                    FProblems.Report(node.GetParentNode(), L"Components",
                                     L"клас " + name + L" не є класом компонента (TServerProps, TInstantClient, "
                                                       L"TArm1Props…TArm7Props, TScheme1Props…TScheme5Props, "
                                                       L"TVideo1…TVideo5).");
                else if (!FNamedClasses.emplace(name, node.GetParentNode()).second)
                    FProblems.Report(node.GetParentNode(), L"Components",
                                     L"клас " + name + L" уже названо у вузлі " +
                                         XmlPath(FNamedClasses.at(name)) + L"; компонент має бути в дереві один раз.");
            }
            CheckComponentTree(node.Children());
        }
    }

    void CheckComponents() {
        // Keyed by the upper-cased registry key with the first element's path as value, so keys
        // differing only in case, such as Arm and ARM, count as duplicates.
        std::map<std::wstring, std::wstring> registryKeys;
        // Covers each type from otDatabase up to but not including OperationTypeCount; a type with
        // no configured properties gives null and is skipped.
        for (int t = otDatabase; t < OperationTypeCount; ++t) {
            const auto type = static_cast<TOperationType>(t);
            TInstallComponentsProps* component = nullptr;
            // If reading the properties throws, the error goes to the params place and the
            // component stays null.
            Read(FProblems, ParamsPlace, [&] { component = FParams->GetComponentProps(type); });
            if (!component) continue;
            const TXmlNode element = ElementOf(*component);
            if (!element) continue;  // reported by its reading
            // The record of the component is a key of this name under the installed components.
            if (component->RegistryKey().empty())
                FProblems.Report(element, L"RegistryKey", L"значення не задано; потрібна назва запису компонента в реєстрі.");
            else if (!registryKeys.emplace(UpperCaseOrdinal(component->RegistryKey()), XmlPath(element)).second)
                FProblems.Report(element, L"RegistryKey",
                                 L"значення \"" + component->RegistryKey() + L"\" уже має " +
                                     registryKeys.at(UpperCaseOrdinal(component->RegistryKey())) +
                                     L"; записи компонентів у реєстрі мають бути різні.");
            // ARM and video components share one archive location and the instant client has its
            // own. The casts below rely on a scheme type holding TSchemeProps and the database
            // type holding TServerProps.
            if (ArmTypeRange.Contains(type) || VideoTypeRange.Contains(type))
                CheckArchiveComponent(*component, element, ArmArchivePath);
            else if (type == otInstantClient)
                CheckArchiveComponent(*component, element, InstantClientArchivePath);
            else if (SchemeTypeRange.Contains(type))
                CheckScheme(static_cast<const TSchemeProps&>(*component), element);
            else if (type == otDatabase)
                CheckServer(static_cast<const TServerProps&>(*component));
        }
    }

    void CheckArchiveComponent(const TInstallComponentsProps& component, const TXmlNode& element,
                               std::wstring (*archivePath)(const std::wstring&, const std::wstring&)) {
        // The cast relies on each component passed here reading its archive name as a
        // TFromArchiveComponentProps.
        const std::wstring fileName = static_cast<const TFromArchiveComponentProps&>(component).GetFileName();
        if (fileName.empty()) {
            FProblems.Report(element, L"FileName", L"значення не задано; потрібна назва архіву компонента.");
            return;
        }
        // archivePath turns the medium folder and the file name into the archive's full path.
        CheckArchive(FProblems, archivePath(FMedium, fileName), L"архів, з якого встановлюється " + ComponentName(component));
    }

    void CheckScheme(const TSchemeProps& scheme, const TXmlNode& element) {
        if (scheme.SchemePackageName().empty()) {
            FProblems.Report(element, L"SchemePackageName", L"значення не задано; потрібна назва пакета схеми.");
            return;
        }
        const std::wstring package = SchemePackagePath(FMedium, scheme.SchemePackageName());
        if (!CheckReadableFile(FProblems, package, L"пакет схеми БД, з якого встановлюється " + ComponentName(scheme)))
            return;
        // Only a readable package reaches TSchemePackage's own check, and each problem that check
        // returns is reported against the package file.
        for (const std::wstring& problem : TSchemePackage().CheckPackage(package)) FProblems.AddForFile(package, problem);
    }

    void CheckServer(const TServerProps& server) {
        const std::wstring what = L"потрібен для встановлення " + ComponentName(server);
        // An XE server needs only the XE files on the medium and leaves FServerNeedsTemplates
        // unset.
        if (server.IsServerXE()) {
            for (const std::wstring& file : XEMediumFiles(FMedium)) CheckReadableFile(FProblems, file, what);
            return;
        }
        // A standard server needs the installer files for its configured ini file and the NetCA
        // response template.
        const TStandardServerFiles files = ServerFiles();
        for (const std::wstring& file : files.InstallerFiles(server.InstallServerIniFileName()))
            CheckReadableFile(FProblems, file, what);
        CheckReadableFile(FProblems, files.NetCaResponseTemplate(), what + L" з портом, іншим за 1521");
        // Read by CheckRunElements and CheckTemplates, which is why CheckComponents must run
        // first.
        FServerNeedsTemplates = true;
    }

    // The elements the run reads besides the components: each read as the program reads it.
    void CheckRunElements() {
        // Each element is read in its own Read, so one failure is recorded and the others are
        // still read.
        const IConfigNodes& nodes = GetConfigController().GetConfigNodes();
        Read(FProblems, ParamsPlace, [&] {
            // An empty licence path means none is configured, and no file is checked.
            const std::wstring licence = FParams->GetInterfaceProps().LicenceFilePath(FMedium);
            if (!licence.empty()) CheckReadableFile(FProblems, licence, L"ліцензійна угода (LicenceFileName)");
        });
        Read(FProblems, ParamsPlace, [&] { FParams->GetInstallScriptProps(); });
        Read(FProblems, TProblemList::ElementPlace(nodes.GetGUINode()), [&] { FParams->GetWizardPageProperties(); });
        Read(FProblems, ParamsPlace, [&] { CheckProducts(FParams->GetThirdPartyProducts()); });
        // The server's and the schemes' installs run the management scripts.
        if (FParams->FindComponent(otDatabase) || HasAnyScheme() || nodes.GetOracleNode())
            Read(FProblems, TProblemList::ElementPlace(nodes.GetRoot()), [&] { FParams->GetManagementScripts(); });
        // Like the management scripts above, templates are read only when something uses them: a
        // standard server, or a DBTemplates element under the Oracle node.
        if (FServerNeedsTemplates || nodes.GetOracleNode().SelectSingleNode(L"DBTemplates"))
            Read(FProblems, TProblemList::ElementPlace(nodes.GetRoot()), [&] { CheckTemplates(FParams->GetDBTemplates()); });
    }

    bool HasAnyScheme() const {
        // Scheme types run from otFirstScheme through otScheme5 inclusive; returns at the first
        // configured one.
        for (int t = otFirstScheme; t <= otScheme5; ++t)
            if (FParams->FindComponent(static_cast<TOperationType>(t))) return true;
        return false;
    }

    void CheckProducts(const TThirdPartyProducts& products) {
        for (size_t i = 0; i < products.Count(); ++i) {
            const TProduct& product = products.Items(i);
            // An empty program path is reported at the product's element rather than checked as a
            // file.
            const std::wstring program = product.ProgramFile(FMedium);
            if (program.empty())
                FProblems.Report(product.GetParentNode(), L"Executable",
                                 L"у командному рядку немає програми з розширенням .exe, .msi, .bat або .cmd.");
            else
                CheckReadableFile(FProblems, program, L"сторонній продукт \"" + product.Caption() + L"\"");
        }
    }

    void CheckTemplates(const TDBTemplates& templates) {
        const TStandardServerFiles files = ServerFiles();
        // A standard server with no templates is one problem; otherwise each template's file is
        // checked at its place in the server files under the medium.
        if (FServerNeedsTemplates && templates.Count() == 0)
            FProblems.Add(ParamsPlace, L"немає жодного шаблону бази даних у DBTemplates: його потребує сервер БД.");
        for (size_t i = 0; i < templates.Count(); ++i) {
            const TTemplate& item = templates.Items(i);
            if (item.FileName().empty())
                FProblems.Report(item.GetParentNode(), L"FileName", L"значення не задано; потрібен файл шаблону бази даних.");
            else
                CheckReadableFile(FProblems, files.DatabaseTemplate(item.FileName()),
                                  L"шаблон бази даних \"" + item.Caption() + L"\"");
        }
    }

    // The standard edition's files on this medium.
    TStandardServerFiles ServerFiles() const {
        // Only the setup folder is set; the other places keep their defaults.
        TStandardServerPlaces places;
        places.SetupDir = FMedium;
        return TStandardServerFiles(places);
    }

    const std::wstring FMedium;
    TProblemList FProblems;
    TComponentTreeNodeList FTree;
    std::unique_ptr<TCustomInstallParams> FParams;
    // Class name to the parent of the first tree node naming it, for citing in a duplicate report.
    std::map<std::wstring, TXmlNode> FNamedClasses;
    // Set by CheckServer for a standard server.
    bool FServerNeedsTemplates = false;
};

}  // namespace

std::vector<TMediumProblem> ValidateMedium(const std::wstring& mediumFolder) {
    // The trailing backslash lets every path be built by appending a name, as FMedium +
    // "setup.exe".
    return TMediumCheck(IncludeTrailingBackslash(mediumFolder)).Run();
}
