/*
 * Drives Windows Firewall through late-bound automation calls. Every object comes from a
 * replaceable factory. TWinFwHelper binds the manager and its current profile once at
 * construction. Each method then either builds a new rule object and adds it to a profile
 * collection, or removes an entry from that collection.
 */
#include "engines/Firewall.h"

#include "util/Exceptions.h"
#include "util/Automation.h"
#include "util/Services.h"

namespace {

// Default factory: makes the objects registered on the system under the given programmatic
// identifier.
class TRegisteredFwObjects : public IFwObjectFactory {
public:
    TComPtr<IDispatch> CreateObject(const std::wstring& progId) override { return CreateOleObject(progId); }
};

TRegisteredFwObjects RegisteredFwObjects;
// Process-wide current factory; SetFwObjectFactory swaps it, and a null pointer restores the
// default instead of leaving it null.
IFwObjectFactory* CurrentFactory = &RegisteredFwObjects;

// A property that holds one of the firewall's objects.
TComPtr<IDispatch> ObjectProperty(IDispatch* object, const std::wstring& name) {
    // A property that comes back without an object becomes an EOSError naming that property, so a
    // later call never dereferences null.
    TComPtr<IDispatch> value = GetProperty(object, name).AsDispatch();
    if (!value) throw EOSError(name + L": брандмауер не надав об'єкта");
    return value;
}

}  // namespace

IFwObjectFactory& FwObjectFactory() { return *CurrentFactory; }
void SetFwObjectFactory(IFwObjectFactory* factory) { CurrentFactory = factory ? factory : &RegisteredFwObjects; }

// FProfile's initializer reads through FManager, so FManager must be initialized first; member
// declaration order in the header guarantees that. The profile is
// FwMgr.LocalPolicy.CurrentProfile.
TWinFwHelper::TWinFwHelper()
    : FManager(FwObjectFactory().CreateObject(L"HNetCfg.FwMgr")),
      FProfile(ObjectProperty(ObjectProperty(FManager.Get(), L"LocalPolicy").Get(), L"CurrentProfile")) {}

bool TWinFwHelper::IsFirewallServiceRunning() { return IsServiceRunning(L"SharedAccess"); }

bool TWinFwHelper::IsFirewallEnabled() const { return GetProperty(FProfile.Get(), L"FirewallEnabled").AsBool(); }

void TWinFwHelper::AddApplication(const std::wstring& name, const std::wstring& imagePath, int scope, int ipVersion) {
    // Each property of the new application object is set before it is added to the profile's
    // AuthorizedApplications; the rule is always created enabled.
    TComPtr<IDispatch> application = FwObjectFactory().CreateObject(L"HNetCfg.FwAuthorizedApplication");
    SetProperty(application.Get(), L"ProcessImageFileName", imagePath);
    SetProperty(application.Get(), L"Name", name);
    SetProperty(application.Get(), L"Scope", scope);
    SetProperty(application.Get(), L"IpVersion", ipVersion);
    SetProperty(application.Get(), L"Enabled", true);
    CallMethod(ObjectProperty(FProfile.Get(), L"AuthorizedApplications").Get(), L"Add", {application});
}

void TWinFwHelper::RemoveApplication(const std::wstring& imagePath) {
    // Authorized applications are removed by image path alone, matching the path given to
    // AddApplication.
    CallMethod(ObjectProperty(FProfile.Get(), L"AuthorizedApplications").Get(), L"Remove", {imagePath});
}

void TWinFwHelper::OpenPort(const std::wstring& name, int port, int scope, int protocol) {
    // Same pattern as AddApplication, but the object goes into GloballyOpenPorts.
    TComPtr<IDispatch> openPort = FwObjectFactory().CreateObject(L"HNetCfg.FWOpenPort");
    SetProperty(openPort.Get(), L"Name", name);
    SetProperty(openPort.Get(), L"Protocol", protocol);
    SetProperty(openPort.Get(), L"Port", port);
    SetProperty(openPort.Get(), L"Scope", scope);
    SetProperty(openPort.Get(), L"Enabled", true);
    CallMethod(ObjectProperty(FProfile.Get(), L"GloballyOpenPorts").Get(), L"Add", {openPort});
}

void TWinFwHelper::ClosePort(int port, int protocol) {
    // Open ports are removed by the pair of port and protocol, so a different protocol leaves the
    // rule in place.
    CallMethod(ObjectProperty(FProfile.Get(), L"GloballyOpenPorts").Get(), L"Remove", {port, protocol});
}
