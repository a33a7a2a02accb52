// Brings the installed-product records of older setups into the form this setup reads, so that
// what they installed is recognised, repaired and removed like anything this setup installed.
#pragma once

class TOperationTypesUtils;
class TCustomInstallParams;

// The server record kept under "Server_kdm" moves to the server component's key; application
// records with file lists but no configuration version get the version "-1" and, when the
// application's shortcut is on the all-users desktop, that shortcut in their file list.
void MigrateLegacyRecords(const TOperationTypesUtils& operationTypes, const TCustomInstallParams& params);
