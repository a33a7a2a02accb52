// Late-bound automation: objects created from their programmatic identifier and driven through
// IDispatch by property and method name, as a script host drives them.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <initializer_list>
#include <string>

#include "util/ComPtr.h"

// An owned VARIANT.
class TVariant {
public:
    TVariant() { VariantInit(&FValue); }
    TVariant(const std::wstring& text);  // VT_BSTR
    TVariant(const wchar_t* text) : TVariant(std::wstring(text)) {}
    TVariant(int value);   // VT_I4
    TVariant(bool value);  // VT_BOOL
    TVariant(const TComPtr<IDispatch>& object);  // VT_DISPATCH, holding its own reference
    TVariant(const TVariant& other);
    TVariant& operator=(const TVariant& other);
    ~TVariant() { VariantClear(&FValue); }

    const VARIANT& Get() const { return FValue; }
    // Clears the value and hands out the slot, for out parameters.
    VARIANT* Put();

    // The value converted as automation converts it; throws EOSError when it does not convert.
    bool AsBool() const;
    TComPtr<IDispatch> AsDispatch() const;

private:
    TVariant Converted(VARTYPE type) const;

    VARIANT FValue;
};

// Creates the object registered under the identifier (such as "HNetCfg.FwMgr"); throws EOSError
// when the identifier is not registered or the object cannot be created.
TComPtr<IDispatch> CreateOleObject(const std::wstring& progId);

// Every call throws EOSError carrying the member name and the object's own error description.
TVariant GetProperty(IDispatch* object, const std::wstring& name);
void SetProperty(IDispatch* object, const std::wstring& name, const TVariant& value);
TVariant CallMethod(IDispatch* object, const std::wstring& name, std::initializer_list<TVariant> arguments = {});
