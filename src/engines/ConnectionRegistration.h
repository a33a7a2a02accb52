// The workstation applications' database connection written into their settings keys: under
// "Software\Karvel\<application's key>" of the current user and, for an administrator, of every
// user profile that has a Software key. The values come from IConnectionParams, which the
// connection-settings dialog implements.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/InstallOperations.h"

// The connection the user entered.
class IConnectionParams {
public:
    virtual ~IConnectionParams() = default;
    // What the applications connect with: "host:port/service", or the service alone when there is
    // no host or no port.
    virtual std::wstring GetConnectString() const = 0;
    virtual std::wstring GetHost() const = 0;
    virtual std::wstring GetPort() const = 0;
    virtual std::wstring GetService() const = 0;
};

// Writes the connection for the workstation applications below one root key. Keys that cannot be
// opened or created are passed over: nothing is written there.
class TCustomHKEYConnectionRegistrator {
public:
    virtual ~TCustomHKEYConnectionRegistrator() = default;
    TCustomHKEYConnectionRegistrator(const TCustomHKEYConnectionRegistrator&) = delete;
    TCustomHKEYConnectionRegistrator& operator=(const TCustomHKEYConnectionRegistrator&) = delete;

    // Writes the connection for the operation's product when it is a workstation application.
    virtual void RegisterOperation(const IInstallOperation& operation) {}

protected:
    TCustomHKEYConnectionRegistrator(HKEY rootKey, const IConnectionParams& params)
        : FRootKey(rootKey), FParams(params) {}

    // "Software\Karvel\<key name>" of a workstation application; empty for other products and for
    // an application without a key name (the path would be every product's settings).
    static std::wstring SettingsKeyPath(TOperationType kind);
    // SERVER, HOST, PORT and SERVICE into the key below the root, created when missing.
    void WriteConnection(const std::wstring& path) const;

private:
    HKEY FRootKey;
    const IConnectionParams& FParams;
};

// The current user's settings.
class THKCUConnectionRegistrator : public TCustomHKEYConnectionRegistrator {
public:
    static HKEY RootKey() { return HKEY_CURRENT_USER; }
    explicit THKCUConnectionRegistrator(const IConnectionParams& params)
        : TCustomHKEYConnectionRegistrator(RootKey(), params) {}
    void RegisterOperation(const IInstallOperation& operation) override;
};

// The settings of every user profile loaded under HKEY_USERS that has a Software key.
class THKUConnectionRegistrator : public TCustomHKEYConnectionRegistrator {
public:
    static HKEY RootKey() { return HKEY_USERS; }
    explicit THKUConnectionRegistrator(const IConnectionParams& params);
    void RegisterOperation(const IInstallOperation& operation) override;

private:
    std::vector<std::wstring> FUserKeyNames;
};

class TConnectionConveyorOfRegistration {
public:
    // Writes the connection for every workstation application of the install list below each of
    // the root keys (HKEY_CURRENT_USER, HKEY_USERS): the user profiles first, then the current user.
    static void RegisterConnection(const std::vector<HKEY>& rootKeys, const IConnectionParams& params);
};
