// The component objects that one node of the component tree names, created by class name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigElements.h"

// Whether a component matters for the current action; the installer core answers it.
using TRelevance = std::function<bool(const TXMLStoredObject& component)>;

class TComponentTreeNodeCL {
public:
    // Creates an object of the registered class name, appends it and loads it.
    void AddByClassName(const std::wstring& name);
    // Creates the components of a Components text ("TArm1Props, TArm2Props") of the tree's element.
    // While a check receives the configuration's problems, an empty item or a class that is not
    // registered is reported on that element and the next item read.
    void ParseComponents(const std::wstring& text, const TXmlNode& element);
    bool HasRelevant(const TRelevance& isRelevant) const;

    size_t Count() const { return FItems.size(); }
    bool Empty() const { return FItems.empty(); }
    TInstallXMLConfigElement& Items(size_t index) const { return *FItems.at(index); }

private:
    std::vector<std::unique_ptr<TInstallXMLConfigElement>> FItems;
};

