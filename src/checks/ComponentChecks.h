// Whether the machine allows each product kind to be installed: the server's rights, system,
// memory and (for XE) traces of another XE and room for its files; a scheme whose database user
// exists already. Also the test for Oracle software that this setup did not deliver.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/InstallerTypes.h"

// The scale of the component states: a check never answers ccrUnavailable, which the components
// page sets itself.
enum TComponentCheckResult : std::uint8_t { ccrNone = 0, ccrUnavailable = 1, ccrError = 2, ccrWarning = 3 };

// Whether the local database has a user of that name; raises when the database cannot be asked.
using TSchemeUserQuery = std::function<bool(const std::wstring& userName)>;

// The local database (the default instance) asked in dba_users, as SYS in the SYSDBA role with the
// configured SYS password.
bool LocalSchemeUserExists(const std::wstring& userName);

// The checks of every product kind, registered for the configuration and the installed products
// of the installer core at creation.
class TInstallComponentCheck {
public:
    // The scheme users are looked up in the local database.
    TInstallComponentCheck();
    // The scheme users are looked up by schemeUserExists; a query that raises finds none.
    explicit TInstallComponentCheck(TSchemeUserQuery schemeUserExists);

    // Runs every check of the kind, in registration order: ccrNone when none objects, else the
    // answer of the last that objected, with text holding the reasons of all that objected, one a
    // line.
    TComponentCheckResult Run(TOperationType kind, std::wstring& text) const;

private:
    using TCheck = std::function<TComponentCheckResult(std::wstring& reason)>;
    struct TEntry {
        TOperationType Kind;
        TCheck Check;
    };

    void Register(TOperationType kind, TCheck check) { FEntries.push_back({kind, std::move(check)}); }

    std::vector<TEntry> FEntries;
};

// ccrNone when no Oracle home is found that this setup did not deliver; ccrError with the homes
// found listed in text otherwise.
TComponentCheckResult CheckForeignOracleHomes(std::wstring& text);
