// Lists of configuration items read from every child element of one element, whatever the
// children's names, in document order: the database templates and the outside products.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/ConfigElements.h"

// An item of such a list: it reads its properties from the element it was created for.
class TConfigListItem : public TInstallXMLConfigElement {
public:
    explicit TConfigListItem(const TXmlNode& element) : FElement(element) {}

    TXmlNode GetParentNode() const override { return FElement; }
    // Makes the item's element the reader's current node and reads the properties.
    void Load() override;

private:
    TXmlNode FElement;
};

// Owning list of items of class T (derived from TConfigListItem).
template <class T>
class TConfigItemList {
public:
    size_t Count() const { return FItems.size(); }
    T& Items(size_t index) const { return *FItems.at(index); }

protected:
    // Creates and loads an item for every child element. Comments and the text between the
    // items are no items, so they are passed over.
    void LoadItems(const TXmlNode& element) {
        for (const TXmlNode& child : element.ChildNodes()) {
            if (!child.IsElement()) continue;
            auto item = std::make_unique<T>(child);
            item->Load();
            FItems.push_back(std::move(item));
        }
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};
