/*
 * Reads the run's configuration from the package setup.conf. The package is opened with its
 * password, params.xml is extracted, decoded from windows-1251 and parsed, and then the required
 * top-level elements are checked. One controller serves the whole process: it is created from the
 * package on the first request, unless SetConfigController has put another in its place.
 * EncodeConfigText turns a text back into params.xml bytes.
 */
#include "config/ConfigController.h"

#include <windows.h>

#include "config/ConfigProblems.h"
#include "util/Exceptions.h"
#include "util/Text.h"
#include "zip/ZipReader.h"
#include "util/FileSystem.h"

namespace {

const wchar_t* const ParamsMember = L"params.xml";
const UINT ConfigCodePage = 1251;

// Elements the program cannot start without, as (parent, child); an empty parent is the root.
const struct { const wchar_t* Parent; const wchar_t* Name; } RequiredNodes[] = {
    {L"", L"GUI"},
    {L"GUI", L"ComponentTree"},
    {L"", L"InstallComponents"},
    {L"", L"InstallScriptProps"},
    {L"", L"ThirdPartyProducts"},
};

class TConfigNodes : public IConfigNodes {
public:
    // FDocument is declared before FRoot, so it is constructed first and the root can be taken
    // from it in the initializer list.
    explicit TConfigNodes(const std::wstring& text) : FDocument(text), FRoot(FDocument.DocumentElement()) {}

    TXmlNode FindNode(const std::wstring& name) const override { return FRoot.SelectSingleNode(name); }
    TXmlNode GetRoot() const override { return FRoot; }
    TXmlNode GetComponentTreeNode() const override { return GetGUINode().SelectSingleNode(L"ComponentTree"); }
    TXmlNode GetGUINode() const override { return FindNode(L"GUI"); }
    TXmlNode GetInstallComponentsNode() const override { return FindNode(L"InstallComponents"); }
    TXmlNode GetOracleNode() const override { return FindNode(L"Oracle"); }

private:
    TXmlDocument FDocument;
    TXmlNode FRoot;
};

std::string ReadParamsMember(const std::wstring& packagePath) {
    try {
        return ReadConfigPackage(packagePath);
    } catch (const EAssertionFailed& error) {
        // Each exception is raised again with its own type; only its message is extended, with the
        // package path or a note that the program ends.
        throw EAssertionFailed(error.Message() + L"\r\nРоботу програми буде завершено.");
    } catch (const EZipError& error) {
        throw EZipError(L"Не вдалося прочитати пакет параметрів \"" + packagePath + L"\":\r\n" + error.Message() +
                        L"\r\nРоботу програми буде завершено.");
    }
}

// A check hears of every missing node; the program stops at the first.
void CheckRequiredNodes(const IConfigNodes& nodes) {
    // The table order matters: GUI is checked before GUI/ComponentTree, so a missing parent is
    // reported before its child is looked for.
    for (const auto& required : RequiredNodes) {
        const TXmlNode parent = *required.Parent ? nodes.FindNode(required.Parent) : nodes.GetRoot();
        // A report is made only when the parent exists and a receiver takes the report; in every
        // other case the loop reaches RequiredChildNode.
        if (!parent.SelectSingleNode(required.Name) && parent &&
            ReportConfigProblem(parent, {}, L"немає елемента " + std::wstring(required.Name) + L"."))
            continue;
        RequiredChildNode(parent, required.Name);
    }
}

std::unique_ptr<IConfigController>& ControllerInstance() {
    static std::unique_ptr<IConfigController> instance;
    return instance;
}

}  // namespace

std::string ReadConfigPackage(const std::wstring& packagePath) {
    TZipReader package(packagePath);
    package.SetPassword(ConfigPackagePassword());
    const TZipEntry* entry = package.Find(ParamsMember);
    if (!entry)
        throw EAssertionFailed(L"Пакет параметрів \"" + packagePath + L"\" не містить файлу params.xml.");
    return package.ExtractToMemory(*entry);
}

std::string ConfigPackagePassword() { return EncodeText(NORVIK_CONF_PASSWORD, CP_ACP); }

std::wstring ConfigParamsMember() { return ParamsMember; }

std::string EncodeConfigText(const std::wstring& text) {
    // Converted character by character, so that the first one windows-1251 lacks can be named.
    std::string bytes;
    size_t line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t length = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() ? 2 : 1;
        BOOL lacking = FALSE;
        char converted[8];
        const int size = WideCharToMultiByte(ConfigCodePage, WC_NO_BEST_FIT_CHARS, &text[i], static_cast<int>(length),
                                             converted, sizeof converted, nullptr, &lacking);
        if (size <= 0 || lacking)
            throw EConvertError(L"Символ \"" + text.substr(i, length) + L"\" (рядок " + std::to_wstring(line) +
                                L") неможливо записати в кодуванні windows-1251.");
        bytes.append(converted, size);
        if (text[i] == L'\n') ++line;
        // Together with the loop's ++i, this skips the second half of a surrogate pair.
        i += length - 1;
    }
    return bytes;
}

std::wstring ConfigPackagePath() { return GetSetupDir() + L"setup.conf"; }

std::wstring DecodeConfigText(const std::string& bytes) { return DecodeText(bytes, ConfigCodePage); }

TConfigController::TConfigController(const std::wstring& packagePath) {
    Parse(DecodeConfigText(ReadParamsMember(packagePath)));
}

std::unique_ptr<TConfigController> TConfigController::FromText(const std::wstring& text) {
    // make_unique cannot reach the private default constructor, so the object is created with new
    // here.
    std::unique_ptr<TConfigController> controller(new TConfigController());
    controller->Parse(text);
    return controller;
}

void TConfigController::Parse(const std::wstring& text) {
    FNodes = std::make_unique<TConfigNodes>(text);
    CheckRequiredNodes(*FNodes);
}

const IConfigNodes& TConfigController::GetConfigNodes() const { return *FNodes; }

std::wstring TConfigController::GetConfigVersion() const {
    return FNodes->GetRoot().Attribute(L"ConfigVersion").value_or(std::wstring());
}

IConfigController& GetConfigController() {
    auto& instance = ControllerInstance();
    // If the constructor throws, instance stays empty, so the next call tries to read the package
    // again.
    if (!instance) instance = std::make_unique<TConfigController>(ConfigPackagePath());
    return *instance;
}

void SetConfigController(std::unique_ptr<IConfigController> controller) {
    // The previous controller is destroyed here; passing null makes the next GetConfigController
    // read the package again.
    ControllerInstance() = std::move(controller);
}
