// Windows Firewall exceptions for installed programs and the database port: authorised
// applications and globally open ports of the current firewall profile, made through the
// firewall's automation objects by late-bound calls.
#pragma once

#include <windows.h>
#include <icftypes.h>  // NET_FW_SCOPE_ALL, NET_FW_IP_VERSION_ANY, NET_FW_IP_PROTOCOL_TCP

#include <string>

#include "util/ComPtr.h"

// Creates the firewall's automation objects by programmatic identifier. The default creates the
// registered objects; tests install a factory of their own.
class IFwObjectFactory {
public:
    virtual ~IFwObjectFactory() = default;
    virtual TComPtr<IDispatch> CreateObject(const std::wstring& progId) = 0;
};

IFwObjectFactory& FwObjectFactory();
// Installs another factory (none: the default again); the caller keeps ownership.
void SetFwObjectFactory(IFwObjectFactory* factory);

// Created and freed around each use. A failure the firewall reports throws EOSError with the
// firewall's own description.
class TWinFwHelper {
public:
    // Creates the firewall manager and takes its current profile; throws EOSError where the
    // firewall's automation objects are not registered.
    TWinFwHelper();

    // Whether the firewall service ("SharedAccess") runs; throws EOSError when the service
    // manager cannot be opened.
    static bool IsFirewallServiceRunning();

    bool IsFirewallEnabled() const;
    void AddApplication(const std::wstring& name, const std::wstring& imagePath, int scope, int ipVersion);
    void RemoveApplication(const std::wstring& imagePath);
    void OpenPort(const std::wstring& name, int port, int scope, int protocol);
    void ClosePort(int port, int protocol);

private:
    TComPtr<IDispatch> FManager;
    TComPtr<IDispatch> FProfile;
};
