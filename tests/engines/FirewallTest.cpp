// The firewall wrapper's late-bound calls, checked on recording automation objects, and its
// behaviour against the firewall objects that Wine registers.
#include "engines/Firewall.h"

#include "util/Exceptions.h"
#include "util/Automation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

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

TRecordingPtr NewObject(TJournal& journal, const std::wstring& name) {
    return TRecordingPtr::Attach(new TRecordingObject(journal, name));
}

TVariant AsVariant(const TRecordingPtr& object) {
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

constexpr const wchar_t* TakeProfile[] = {L"create HNetCfg.FwMgr", L"FwMgr.LocalPolicy", L"LocalPolicy.CurrentProfile"};

std::vector<std::wstring> After(const std::vector<std::wstring>& calls, size_t skipped) {
    return {calls.begin() + static_cast<std::ptrdiff_t>(skipped), calls.end()};
}

TEST(WinFwHelper, CreateTakesTheCurrentProfileOfTheLocalPolicy) {
    TRecordingFirewall firewall;
    TWinFwHelper helper;
    EXPECT_THAT(firewall.Journal.Calls, ElementsAre(TakeProfile[0], TakeProfile[1], TakeProfile[2]));
}

TEST(WinFwHelper, AddApplicationFillsANewAuthorisedApplicationInOrderAndAddsIt) {
    TRecordingFirewall firewall;
    TWinFwHelper helper;
    helper.AddApplication(L"АРМ Бухгалтерія", L"C:\\Program Files\\Karvel\\arm1.exe", NET_FW_SCOPE_ALL,
                          NET_FW_IP_VERSION_ANY);
    EXPECT_THAT(After(firewall.Journal.Calls, 3),
                ElementsAre(L"create HNetCfg.FwAuthorizedApplication",
                            L"Application.ProcessImageFileName = \"C:\\Program Files\\Karvel\\arm1.exe\"",
                            L"Application.Name = \"АРМ Бухгалтерія\"", L"Application.Scope = 0",
                            L"Application.IpVersion = 2", L"Application.Enabled = True",
                            L"Profile.AuthorizedApplications", L"AuthorizedApplications.Add(Application)"));
}

TEST(WinFwHelper, OpenPortFillsANewOpenPortInOrderAndAddsIt) {
    TRecordingFirewall firewall;
    TWinFwHelper helper;
    helper.OpenPort(L"OracleDatabase", 1522, NET_FW_SCOPE_ALL, NET_FW_IP_PROTOCOL_TCP);
    EXPECT_THAT(After(firewall.Journal.Calls, 3),
                ElementsAre(L"create HNetCfg.FWOpenPort", L"Port.Name = \"OracleDatabase\"", L"Port.Protocol = 6",
                            L"Port.Port = 1522", L"Port.Scope = 0", L"Port.Enabled = True",
                            L"Profile.GloballyOpenPorts", L"GloballyOpenPorts.Add(Port)"));
}

TEST(WinFwHelper, RemovalsAndTheEnabledStateGoToTheProfile) {
    TRecordingFirewall firewall;
    TWinFwHelper helper;
    EXPECT_TRUE(helper.IsFirewallEnabled());
    firewall.Profile->Properties[L"FirewallEnabled"] = TVariant(false);
    EXPECT_FALSE(helper.IsFirewallEnabled());
    helper.RemoveApplication(L"C:\\Karvel\\arm1.exe");
    helper.ClosePort(1521, NET_FW_IP_PROTOCOL_TCP);
    EXPECT_THAT(After(firewall.Journal.Calls, 3),
                ElementsAre(L"Profile.FirewallEnabled", L"Profile.FirewallEnabled",
                            L"Profile.AuthorizedApplications", L"AuthorizedApplications.Remove(\"C:\\Karvel\\arm1.exe\")",
                            L"Profile.GloballyOpenPorts", L"GloballyOpenPorts.Remove(1521, 6)"));
}

TEST(WinFwHelper, AFailureTheFirewallReportsRaisesItsDescription) {
    TRecordingFirewall firewall;
    firewall.Applications->FailingMember = L"Add";
    TWinFwHelper helper;
    try {
        helper.AddApplication(L"АРМ", L"C:\\Karvel\\arm1.exe", NET_FW_SCOPE_ALL, NET_FW_IP_VERSION_ANY);
        FAIL() << "no exception";
    } catch (const EOSError& error) {
        EXPECT_EQ(error.Message(), L"Add: Доступ заборонено політикою");
    }
}

TEST(WinFwHelper, FreeingTheHelperReleasesEveryFirewallObject) {
    TRecordingFirewall firewall;
    {
        TWinFwHelper helper;
        helper.AddApplication(L"АРМ", L"C:\\Karvel\\arm1.exe", NET_FW_SCOPE_ALL, NET_FW_IP_VERSION_ANY);
        helper.OpenPort(L"OracleDatabase", 1521, NET_FW_SCOPE_ALL, NET_FW_IP_PROTOCOL_TCP);
        firewall.ReleaseObjects();
        EXPECT_GT(firewall.Journal.LiveObjects, 0);  // the helper still holds the manager and profile
    }
    EXPECT_EQ(firewall.Journal.LiveObjects, 0);
}

// Wine registers the firewall objects: a switched-off firewall that accepts application
// exceptions, but whose open-port object does not implement Scope. The firewall service itself
// does not exist there.
TEST(WinFwHelper, WineFirewallObjects) {
    EXPECT_FALSE(TWinFwHelper::IsFirewallServiceRunning());
    TWinFwHelper helper;
    EXPECT_FALSE(helper.IsFirewallEnabled());
    helper.AddApplication(L"NORVIK test", L"C:\\windows\\notepad.exe", NET_FW_SCOPE_ALL, NET_FW_IP_VERSION_ANY);
    helper.RemoveApplication(L"C:\\windows\\notepad.exe");
    try {
        helper.OpenPort(L"OracleDatabase", 1521, NET_FW_SCOPE_ALL, NET_FW_IP_PROTOCOL_TCP);
        FAIL() << "Wine's open-port object accepted every property";
    } catch (const EOSError& error) {
        EXPECT_THAT(error.Message(), testing::StartsWith(L"Scope: "));
    }
}

}  // namespace
