/*
 * Guards an install against a DHCP-configured network adapter. Check asks the user, and on "Yes"
 * runs the disable command through the injected runner. EnableNetwork and the destructor later run
 * the enable command once, driven by the shared FDisabled flag.
 */
#include "engines/DhcpNetworkGuard.h"

#include <exception>

#include "util/SystemFacts.h"

namespace {

// Shown through IUserPrompt::AskYesNoCancel; its three closing lines explain the Yes, No and
// Cancel answers that Check maps to its results.
const wchar_t* const DhcpQuestion =
    L"В системі виявлено використання DHCP.\r\n"
    L"За подробицями звертайтесь до документу:\r\n"
    L"Oracle® Database Installation Guide\r\n"
    L"10g Release 2 (10.2) for Microsoft Windows (32-Bit)\r\n"
    L"Part Number B14316-01\r\n"
    L"\r\n"
    L"Ви бажаєте щоб, на час встановлення сервера, ПК було від'єднано від мережі?\r\n"
    L"\"Так\" - автоматичне від'єднання від мережі та продовження встановлення\r\n"
    L"\"Ні\" - продовжити встановлення без відключення мережевого інтерфейсу\r\n"
    L"\"Відміна\" - припинити встановлення сервера\r\n";

// Progress targets handed to the runner along with each command.
const int DisableTarget = 10;
const int EnableTarget = 85;

}  // namespace

// Destructor counterpart of EnableNetwork: it does nothing unless Check switched the network off
// and it has not been switched on again since.
TDhcpNetworkGuard::~TDhcpNetworkGuard() {
    try {
        EnableNetwork();
    } catch (const std::exception&) {
        // the command logged what it could; an exception may not leave a destructor
    }
}

bool TDhcpNetworkGuard::Check(IUserPrompt& prompt) {
    if (!SystemFacts().IsDHCPEnabled()) return true;
    switch (prompt.AskYesNoCancel(DhcpQuestion)) {
        case TPromptAnswer::Yes:
            // Set before the command runs, so that a throwing or failing disable still leads to an
            // enable attempt later.
            FDisabled = true;
            FRun(FDisableCommand, DisableTarget, L"Відключення мережевого з'єднання");
            return true;
        case TPromptAnswer::No: return true;
        case TPromptAnswer::Cancel: break;
    }
    // Reached by Cancel and by any answer value outside the three cases.
    return false;
}

void TDhcpNetworkGuard::EnableNetwork() {
    if (!FDisabled) return;
    // Cleared before running, so a throw from the enable command cannot make the destructor run it
    // a second time.
    FDisabled = false;
    FRun(FEnableCommand, EnableTarget, L"Відновлення мережевого з'єднання");
}
