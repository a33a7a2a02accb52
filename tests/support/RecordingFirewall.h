// Automation objects that stand in for the firewall's: each records every property read,
// property write and method call into a shared journal and answers reads from its properties;
// TRecordingFirewall installs them as the firewall's objects for the life of the object.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engines/Firewall.h"
#include "util/Automation.h"

// What the recording objects saw, in call order, and how many of them are still alive.
struct TJournal {
    std::vector<std::wstring> Calls;
    int LiveObjects = 0;
};

// An automation object that records every property read, property write and method call, and
// answers reads from its Properties.
class TRecordingObject final : public IDispatch {
public:
    TRecordingObject(TJournal& journal, std::wstring name) : FJournal(journal), FName(std::move(name)) {
        ++FJournal.LiveObjects;
    }
    ~TRecordingObject() { --FJournal.LiveObjects; }

    std::map<std::wstring, TVariant> Properties;
    std::wstring FailingMember;  // answers with a firewall error instead
    const std::wstring& Name() const { return FName; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IDispatch) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --FReferences;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        for (UINT i = 0; i < count; ++i) {
            auto found = std::find(FMembers.begin(), FMembers.end(), names[i]);
            if (found == FMembers.end()) found = FMembers.insert(found, names[i]);
            ids[i] = static_cast<DISPID>(found - FMembers.begin()) + 1;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* error, UINT*) override {
        const std::wstring member = FMembers.at(id - 1);
        // Like every automation object: a property write names its value DISPID_PROPERTYPUT.
        if (flags == DISPATCH_PROPERTYPUT &&
            (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
            return DISP_E_PARAMNOTOPTIONAL;
        std::vector<std::wstring> arguments;
        for (UINT i = params->cArgs; i-- > 0;) arguments.push_back(Describe(params->rgvarg[i]));
        std::wstring call = FName + L"." + member;
        if (flags == DISPATCH_PROPERTYPUT) {
            call += L" = " + arguments.at(0);
        } else if (flags == DISPATCH_METHOD) {
            call += L"(";
            for (size_t i = 0; i < arguments.size(); ++i) call += (i ? L", " : L"") + arguments[i];
            call += L")";
        }
        FJournal.Calls.push_back(call);
        if (member == FailingMember) {
            error->bstrDescription = SysAllocString(L"Доступ заборонено політикою");
            error->scode = E_ACCESSDENIED;
            return DISP_E_EXCEPTION;
        }
        if (flags == DISPATCH_PROPERTYGET) {
            const auto property = Properties.find(member);
            if (property == Properties.end()) return DISP_E_MEMBERNOTFOUND;
            return VariantCopy(result, const_cast<VARIANT*>(&property->second.Get()));
        }
        return S_OK;
    }

private:
    // A value as the journal shows it: texts quoted, so that a number sent as text shows.
    static std::wstring Describe(const VARIANT& value) {
        switch (value.vt) {
            case VT_BSTR: return L"\"" + std::wstring(value.bstrVal) + L"\"";
            case VT_I4: return std::to_wstring(value.lVal);
            case VT_BOOL: return value.boolVal == VARIANT_TRUE ? L"True" : L"False";
            case VT_DISPATCH: return dynamic_cast<TRecordingObject*>(value.pdispVal)->Name();
            default: return L"vt " + std::to_wstring(value.vt);
        }
    }

    TJournal& FJournal;
    std::wstring FName;
    std::vector<std::wstring> FMembers;
    ULONG FReferences = 1;
};

using TRecordingPtr = TComPtr<TRecordingObject>;

inline TRecordingPtr NewObject(TJournal& journal, const std::wstring& name) {
    return TRecordingPtr::Attach(new TRecordingObject(journal, name));
}

inline TVariant AsVariant(const TRecordingPtr& object) {
    return TVariant(TComPtr<IDispatch>(object.As<IDispatch>(IID_IDispatch)));
}

// Stands in for the registered firewall objects: a manager whose local policy's current profile
// holds the two collections, and fresh application and port objects.
class TRecordingFirewall : public IFwObjectFactory {
public:
    TRecordingFirewall() {
        FManager = NewObject(Journal, L"FwMgr");
        TRecordingPtr policy = NewObject(Journal, L"LocalPolicy");
        Profile = NewObject(Journal, L"Profile");
        Applications = NewObject(Journal, L"AuthorizedApplications");
        Ports = NewObject(Journal, L"GloballyOpenPorts");
        FManager->Properties[L"LocalPolicy"] = AsVariant(policy);
        policy->Properties[L"CurrentProfile"] = AsVariant(Profile);
        Profile->Properties[L"AuthorizedApplications"] = AsVariant(Applications);
        Profile->Properties[L"GloballyOpenPorts"] = AsVariant(Ports);
        Profile->Properties[L"FirewallEnabled"] = TVariant(true);
        SetFwObjectFactory(this);
    }
    ~TRecordingFirewall() override { SetFwObjectFactory(nullptr); }

    TComPtr<IDispatch> CreateObject(const std::wstring& progId) override {
        Journal.Calls.push_back(L"create " + progId);
        if (progId == L"HNetCfg.FwMgr") return FManager.As<IDispatch>(IID_IDispatch);
        const std::wstring name = progId == L"HNetCfg.FwAuthorizedApplication" ? L"Application"
                                  : progId == L"HNetCfg.FWOpenPort"            ? L"Port"
                                                                               : L"Unknown";
        return NewObject(Journal, name).As<IDispatch>(IID_IDispatch);
    }

    // Drops the factory's own references, so that only what a helper still holds stays alive.
    void ReleaseObjects() {
        for (TRecordingPtr* object : {&FManager, &Profile, &Applications, &Ports}) object->Reset();
    }

    TJournal Journal;
    TRecordingPtr Profile, Applications, Ports;

private:
    TRecordingPtr FManager;
};
