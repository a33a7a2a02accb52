// Objects filled from params.xml: each class lists its published properties (base class
// first, in declared order) and they are read generically, converted by their type.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/PropertyReader.h"
#include "util/Exceptions.h"
#include "config/InstallerTypes.h"

// Raised by a property whose text is not a value of its enumeration or set; reading turns it
// into the assertion "Property <class>.<property>".
class EPropertyError : public Exception {
public:
    using Exception::Exception;
    const wchar_t* ClassName() const noexcept override { return L"EPropertyError"; }
};

class TPublishedProperties {
public:
    struct TProperty {
        std::wstring Name;
        std::function<void(const std::wstring& text)> Assign;
        // What a valid text is ("потрібне ціле число"), for a check's report; empty when any text is.
        std::wstring Expected{};
    };

    void String(const wchar_t* name, std::wstring& field);
    void String(const wchar_t* name, std::function<void(const std::wstring&)> setter);
    void Integer(const wchar_t* name, int& field);
    void Boolean(const wchar_t* name, bool& field);
    void Set(const wchar_t* name, TOperationsTypeSet& field);
    template <class E>
    void Enumeration(const wchar_t* name, E& field, const TEnumNames& names) {
        FItems.push_back({name,
                          [&field, &names](const std::wstring& text) {
                              field = static_cast<E>(EnumerationValue(text, names));
                          },
                          OneOf(names)});
    }

    const std::vector<TProperty>& Items() const { return FItems; }

    // The ordinal of text among names, compared without regard to case; EPropertyError otherwise.
    static int EnumerationValue(const std::wstring& text, const TEnumNames& names);

private:
    static std::wstring OneOf(const TEnumNames& names);

    std::vector<TProperty> FItems;
};

// Parses a whole decimal (or $/0x hexadecimal) number; EConvertError otherwise.
int StrToInt(const std::wstring& text);
// Parses "[otFirstARM, otFirstScheme]" and the like; EPropertyError on an unknown name.
TOperationsTypeSet StrToOperationsTypeSet(const std::wstring& text);

class TXMLStoredObject {
public:
    virtual ~TXMLStoredObject() = default;
    // The class name with its leading "T", as params.xml names classes.
    virtual const wchar_t* ClassName() const = 0;

    // Reads every published property from the reader's current node. A value that is not of its
    // property's type is raised, or, while a check receives the configuration's problems
    // (config/ConfigProblems.h), reported there, the property keeping its default.
    void ReadProperties(const IXMLFilesDataFiller& reader);

protected:
    // Adds this class's published properties after those of its base class.
    virtual void DescribeProperties(TPublishedProperties& properties) {}

private:
    // Reports a text that the property cannot take; false when no check receives problems.
    static bool ReportValueProblem(const IXMLFilesDataFiller& reader, const TPublishedProperties::TProperty& property,
                                   const std::wstring& text);
};

#define NORVIK_CLASS_NAME(Name) \
    const wchar_t* ClassName() const override { return L## #Name; }
