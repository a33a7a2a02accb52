// The database templates the user chooses from when the setup creates a database: every child
// element of DBTemplates under Oracle, with its caption and template file.
#pragma once

#include <string>

#include "config/ConfigItemList.h"

class TTemplate : public TConfigListItem {
public:
    NORVIK_CLASS_NAME(TTemplate)
    using TConfigListItem::TConfigListItem;

    // The choice shown on the options page.
    const std::wstring& Caption() const { return FCaption; }
    // The template file handed to the database creation.
    const std::wstring& FileName() const { return FFileName; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    std::wstring FCaption, FFileName;
};

class TDBTemplates : public TConfigItemList<TTemplate> {
public:
    // Reads the templates of the run's configuration; a missing Oracle or DBTemplates element
    // is the assertion naming it.
    TDBTemplates();
};
