// The header texts and help context of every wizard page: one element per page under
// WizardPageParams in GUI, named as the page ("wpWelcome", ...).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/ConfigElements.h"

class TWizardPageProperties : public TConfigElement {
public:
    NORVIK_CLASS_NAME(TWizardPageProperties)
    explicit TWizardPageProperties(TWizardPages page);

    // WizardPageParams under GUI; a missing one is the assertion naming it.
    TXmlNode GetParentNode() const override;
    // The page's name.
    std::wstring GetNodeName() const override { return FPageName; }

    const std::wstring& CaptionBold() const { return FCaptionBold; }
    const std::wstring& Caption() const { return FCaption; }
    int HelpContext() const { return FHelpContext; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    std::wstring FPageName;
    std::wstring FCaptionBold, FCaption;
    int FHelpContext = 0;
};

class TWizardPagePropertiesList {
public:
    // Creates and loads the properties of every page, in page order.
    TWizardPagePropertiesList();

    // The properties of the page; "Assertion failure" for a value that is no page.
    const TWizardPageProperties& ForPage(TWizardPages page) const;

private:
    std::vector<std::unique_ptr<TWizardPageProperties>> FItems;
};
