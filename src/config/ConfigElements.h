// Configuration elements: objects that find their own element in params.xml and read their
// published properties from it; the interface texts, the management scripts and the
// unattended script settings.
#pragma once

#include <string>

#include "config/StoredObject.h"
#include "config/XmlDom.h"

class TInstallXMLConfigElement : public TXMLStoredObject {
public:
    virtual TXmlNode GetParentNode() const = 0;
    // Reads the published properties from the reader's current node, which the owner has set.
    virtual void Load();
};

// An element found by name (the class name without its "T") under its parent node.
class TConfigElement : public TInstallXMLConfigElement {
public:
    TXmlNode GetParentNode() const override;
    virtual std::wstring GetNodeName() const;
    // Finds the element, makes it the reader's current node and reads the properties.
    void Load() override;
};

class TConfigGUIElement : public TConfigElement {
public:
    TXmlNode GetParentNode() const override;
};

class TConfigInstallElement : public TConfigElement {
public:
    TXmlNode GetParentNode() const override;
};

class TConfigOracleElement : public TConfigElement {
public:
    TXmlNode GetParentNode() const override;
};

class TInterfaceProps : public TConfigGUIElement {
public:
    NORVIK_CLASS_NAME(TInterfaceProps)
    const std::wstring& InstallerTitle() const { return FInstallerTitle; }
    const std::wstring& LicenceFileName() const { return FLicenceFileName; }
    // The licence file of a medium (setupDir ends with a separator): a relative name is taken from
    // there; empty when none is configured.
    std::wstring LicenceFilePath(const std::wstring& setupDir) const;
    const std::wstring& EMail() const { return FEMail; }
    const std::wstring& WebPage() const { return FWebPage; }
    const std::wstring& OwnerInformation() const { return FOwnerInformation; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    std::wstring FInstallerTitle, FLicenceFileName, FEMail, FWebPage, FOwnerInformation;
};

class TManagementScripts : public TConfigOracleElement {
public:
    NORVIK_CLASS_NAME(TManagementScripts)
    const std::wstring& CreateTableSpaces() const { return FCreateTableSpaces; }
    const std::wstring& DropSchema() const { return FDropSchema; }
    const std::wstring& SetNLS() const { return FSetNLS; }
    const std::wstring& SetProcesses() const { return FSetProcesses; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    std::wstring FCreateTableSpaces, FDropSchema, FSetNLS, FSetProcesses;
};

class TInstallScriptProps : public TConfigElement {
public:
    NORVIK_CLASS_NAME(TInstallScriptProps)
    TInstallActionType Action() const { return FAction; }
    TWizardPages LastPage() const { return FLastPage; }
    TOperationsTypeSet Operations() const { return FOperations; }
    // What the program's command line gives instead of the configured values.
    void SetAction(TInstallActionType action) { FAction = action; }
    void SetLastPage(TWizardPages page) { FLastPage = page; }
    void SetOperations(TOperationsTypeSet operations) { FOperations = operations; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    TInstallActionType FAction = iatUnknown;
    TWizardPages FLastPage = wpNone;
    TOperationsTypeSet FOperations;
};
