// The configuration of the run: params.xml read from the password-protected package
// setup.conf beside the program, its top-level nodes and its version.
#pragma once

#include <memory>
#include <string>

#include "config/PropertyReader.h"
#include "config/XmlDom.h"

// The top-level nodes of the document; each is empty when absent.
class IConfigNodes {
public:
    virtual ~IConfigNodes() = default;
    virtual TXmlNode FindNode(const std::wstring& name) const = 0;
    virtual TXmlNode GetRoot() const = 0;
    virtual TXmlNode GetComponentTreeNode() const = 0;
    virtual TXmlNode GetGUINode() const = 0;
    virtual TXmlNode GetInstallComponentsNode() const = 0;
    virtual TXmlNode GetOracleNode() const = 0;
};

class IConfigController {
public:
    virtual ~IConfigController() = default;
    virtual IXMLFilesDataFiller& GetDataFiller() = 0;
    virtual const IConfigNodes& GetConfigNodes() const = 0;
    virtual std::wstring GetConfigVersion() const = 0;
};

class TConfigController : public IConfigController {
public:
    // Reads params.xml from the package at PackagePath; every failure ends in an exception.
    explicit TConfigController(const std::wstring& packagePath);
    // Parses the document text itself (params.xml already decoded). A parse error is raised; a
    // missing required element too, unless a check receives the configuration's problems.
    static std::unique_ptr<TConfigController> FromText(const std::wstring& text);

    IXMLFilesDataFiller& GetDataFiller() override { return FDataFiller; }
    const IConfigNodes& GetConfigNodes() const override;
    std::wstring GetConfigVersion() const override;

private:
    TConfigController() = default;
    void Parse(const std::wstring& text);

    TXMLFilesDataFiller FDataFiller;
    std::unique_ptr<IConfigNodes> FNodes;
};

// The bytes of params.xml in the package, as stored: opened with the package password, the
// entry's CRC checked. EZipError when the package cannot be read, EAssertionFailed when it holds
// no params.xml.
std::string ReadConfigPackage(const std::wstring& packagePath);
// The package password (a build setting) as the archive's bytes, and the entry's name.
std::string ConfigPackagePassword();
std::wstring ConfigParamsMember();
// The text as params.xml bytes (windows-1251); EConvertError naming the first character that
// code page lacks, and its line.
std::string EncodeConfigText(const std::wstring& text);

// The package beside the running program: "<program folder>\setup.conf".
std::wstring ConfigPackagePath();
// params.xml bytes are windows-1251 text whatever the system's code page.
std::wstring DecodeConfigText(const std::string& bytes);

// The process-wide controller, created from ConfigPackagePath() on the first request.
IConfigController& GetConfigController();
// Replaces the process-wide controller (none: the next request creates it anew).
void SetConfigController(std::unique_ptr<IConfigController> controller);
