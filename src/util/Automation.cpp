/*
 * Drives automation objects by late binding. TVariant owns a VARIANT and converts it, and
 * CreateOleObject makes an object from its programmatic identifier. GetProperty, SetProperty and
 * CallMethod all go through Invoke, which looks up the member's DISPID by name, reverses the
 * arguments and turns any failure into an EOSError.
 */
#include "util/Automation.h"

#include <vector>

#include "util/Exceptions.h"

namespace {

// The variant functions take their source by a non-const pointer, but do not change it.
VARIANT* Source(const VARIANT& value) { return const_cast<VARIANT*>(&value); }

// The failure of an Invoke: the object's own description when it gave one.
[[noreturn]] void RaiseInvokeError(HRESULT hr, EXCEPINFO& info, const std::wstring& member) {
    // The description may be filled in only on request, so it is requested before it is read.
    if (hr == DISP_E_EXCEPTION && info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
    std::wstring description = info.bstrDescription ? info.bstrDescription : L"";
    // A failure other than an object exception keeps its own HRESULT; an exception uses the
    // object's scode, or E_FAIL when that is zero.
    const HRESULT code = hr != DISP_E_EXCEPTION ? hr : info.scode ? info.scode : E_FAIL;
    // The strings are freed after the description is copied; SysFreeString ignores null, so unset
    // fields need no test.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    // Trailing line breaks are cut so that member and description form one line; with no
    // description the error is raised from the code and member alone.
    while (!description.empty() && (description.back() == L'\r' || description.back() == L'\n'))
        description.pop_back();
    if (!description.empty()) throw EOSError(member + L": " + description, static_cast<unsigned long>(code));
    RaiseOSError(static_cast<unsigned long>(code), member);
}

DISPID DispatchId(IDispatch* object, const std::wstring& name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
    DISPID id = DISPID_UNKNOWN;
    CheckHResult(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), name);
    return id;
}

// Invokes the member with the arguments in their natural order; DISPPARAMS wants them reversed.
TVariant Invoke(IDispatch* object, const std::wstring& name, WORD flags, std::initializer_list<TVariant> arguments) {
    const DISPID id = DispatchId(object, name);
    std::vector<VARIANT> reversed;  // shallow copies: the arguments keep ownership
    reversed.reserve(arguments.size());
    // For arguments a, b the array holds b, a, since DISPPARAMS lists the last argument first.
    for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it) reversed.push_back(it->Get());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must name its value argument DISPID_PROPERTYPUT and gets no result slot.
    if (flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    TVariant result;
    EXCEPINFO info{};
    const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                      flags == DISPATCH_PROPERTYPUT ? nullptr : result.Put(), &info, nullptr);
    if (FAILED(hr)) RaiseInvokeError(hr, info, name);
    return result;
}

}  // namespace

TVariant::TVariant(const std::wstring& text) {
    VariantInit(&FValue);
    FValue.vt = VT_BSTR;
    FValue.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

TVariant::TVariant(int value) {
    VariantInit(&FValue);
    FValue.vt = VT_I4;
    FValue.lVal = value;
}

TVariant::TVariant(bool value) {
    VariantInit(&FValue);
    FValue.vt = VT_BOOL;
    FValue.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

TVariant::TVariant(const TComPtr<IDispatch>& object) {
    VariantInit(&FValue);
    FValue.vt = VT_DISPATCH;
    FValue.pdispVal = object.Get();
    if (FValue.pdispVal) FValue.pdispVal->AddRef();
}

TVariant::TVariant(const TVariant& other) {
    VariantInit(&FValue);
    // The slot is initialised first because VariantCopy clears its destination before copying.
    CheckHResult(VariantCopy(&FValue, Source(other.FValue)), L"VariantCopy");
}

TVariant& TVariant::operator=(const TVariant& other) {
    // VariantCopy clears the old value itself; the self test keeps it from clearing the source it
    // is about to copy.
    if (this != &other) CheckHResult(VariantCopy(&FValue, Source(other.FValue)), L"VariantCopy");
    return *this;
}

VARIANT* TVariant::Put() {
    VariantClear(&FValue);
    return &FValue;
}

TVariant TVariant::Converted(VARTYPE type) const {
    TVariant result;
    CheckHResult(VariantChangeType(result.Put(), Source(FValue), 0, type), L"VariantChangeType");
    return result;
}

bool TVariant::AsBool() const { return Converted(VT_BOOL).FValue.boolVal != VARIANT_FALSE; }

TComPtr<IDispatch> TVariant::AsDispatch() const {
    // The converted temporary releases its reference when destroyed, so AddRef gives the returned
    // pointer one of its own.
    IDispatch* object = Converted(VT_DISPATCH).FValue.pdispVal;
    if (object) object->AddRef();
    return TComPtr<IDispatch>::Attach(object);
}

TComPtr<IDispatch> CreateOleObject(const std::wstring& progId) {
    CLSID clsid;
    CheckHResult(CLSIDFromProgID(progId.c_str(), &clsid), progId);
    TComPtr<IDispatch> object;
    // Either an in-process or a local server may provide the object.
    CheckHResult(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(object.Put())),
                 progId);
    return object;
}

TVariant GetProperty(IDispatch* object, const std::wstring& name) {
    return Invoke(object, name, DISPATCH_PROPERTYGET, {});
}

void SetProperty(IDispatch* object, const std::wstring& name, const TVariant& value) {
    Invoke(object, name, DISPATCH_PROPERTYPUT, {value});
}

TVariant CallMethod(IDispatch* object, const std::wstring& name, std::initializer_list<TVariant> arguments) {
    return Invoke(object, name, DISPATCH_METHOD, arguments);
}
