// The firewall wrapper's late-bound calls, checked on recording automation objects, and its
// behaviour against the firewall objects that Wine registers.
#include "engines/Firewall.h"

#include "RecordingFirewall.h"
#include "util/Exceptions.h"
#include "util/Automation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The three calls that constructing the helper journals before anything else: creating the
// manager, then taking its local policy, then that policy's current profile. Tests that look past
// construction skip these three entries with After.
constexpr const wchar_t* TakeProfile[] = {L"create HNetCfg.FwMgr", L"FwMgr.LocalPolicy", L"LocalPolicy.CurrentProfile"};

// Copies the journal from index skipped to the end, so skipped must not exceed calls.size().
std::vector<std::wstring> After(const std::vector<std::wstring>& calls, size_t skipped) {
    return {calls.begin() + static_cast<std::ptrdiff_t>(skipped), calls.end()};
}

// The recording firewall is set up before the helper in every test here, so the calls made by the
// helper's creation land in its journal. Construction alone yields exactly these three calls.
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
    // The authorised application gets its image path before its name, then scope 0 and IP version
    // 2, which are the numeric values of NET_FW_SCOPE_ALL and NET_FW_IP_VERSION_ANY. It is enabled
    // last, and only then is the profile's collection fetched and Add called.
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
    // The port follows the same pattern: name, then protocol 6 (NET_FW_IP_PROTOCOL_TCP), port
    // number, scope and Enabled, then Add on the profile's globally open ports.
    EXPECT_THAT(After(firewall.Journal.Calls, 3),
                ElementsAre(L"create HNetCfg.FWOpenPort", L"Port.Name = \"OracleDatabase\"", L"Port.Protocol = 6",
                            L"Port.Port = 1522", L"Port.Scope = 0", L"Port.Enabled = True",
                            L"Profile.GloballyOpenPorts", L"GloballyOpenPorts.Add(Port)"));
}

TEST(WinFwHelper, RemovalsAndTheEnabledStateGoToTheProfile) {
    TRecordingFirewall firewall;
    TWinFwHelper helper;
    // Each IsFirewallEnabled call reads the profile's property again, which is why the journal
    // below holds two reads. Changing the recorded property between the calls flips the answer.
    EXPECT_TRUE(helper.IsFirewallEnabled());
    firewall.Profile->Properties[L"FirewallEnabled"] = TVariant(false);
    EXPECT_FALSE(helper.IsFirewallEnabled());
    helper.RemoveApplication(L"C:\\Karvel\\arm1.exe");
    helper.ClosePort(1521, NET_FW_IP_PROTOCOL_TCP);
    // Removal goes by image path for applications and by port number plus protocol for ports. Each
    // removal first fetches its collection from the profile.
    EXPECT_THAT(After(firewall.Journal.Calls, 3),
                ElementsAre(L"Profile.FirewallEnabled", L"Profile.FirewallEnabled",
                            L"Profile.AuthorizedApplications", L"AuthorizedApplications.Remove(\"C:\\Karvel\\arm1.exe\")",
                            L"Profile.GloballyOpenPorts", L"GloballyOpenPorts.Remove(1521, 6)"));
}

TEST(WinFwHelper, AFailureTheFirewallReportsRaisesItsDescription) {
    TRecordingFirewall firewall;
    // Makes the recorded collection's Add fail. The helper then raises EOSError whose message is
    // the failing member's name, a colon and the description the object reported.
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
        // Drops the recording side's own references, so whatever stays alive is held by the helper
        // itself.
        firewall.ReleaseObjects();
        EXPECT_GT(firewall.Journal.LiveObjects, 0);  // the helper still holds the manager and profile
    }
    // Once the helper's scope has ended, every object it created or fetched has been released.
    EXPECT_EQ(firewall.Journal.LiveObjects, 0);
}

// Wine registers the firewall objects: a switched-off firewall that accepts application
// exceptions, but whose open-port object does not implement Scope. The firewall service itself
// does not exist there.
TEST(WinFwHelper, WineFirewallObjects) {
    // A static check that needs no helper; no firewall service exists under Wine.
    EXPECT_FALSE(TWinFwHelper::IsFirewallServiceRunning());
    TWinFwHelper helper;
    EXPECT_FALSE(helper.IsFirewallEnabled());
    helper.AddApplication(L"NORVIK test", L"C:\\windows\\notepad.exe", NET_FW_SCOPE_ALL, NET_FW_IP_VERSION_ANY);
    helper.RemoveApplication(L"C:\\windows\\notepad.exe");
    // Setting Scope on Wine's open-port object fails. The raised message therefore starts with
    // that member's name, and OpenPort raises instead of completing.
    try {
        helper.OpenPort(L"OracleDatabase", 1521, NET_FW_SCOPE_ALL, NET_FW_IP_PROTOCOL_TCP);
        FAIL() << "Wine's open-port object accepted every property";
    } catch (const EOSError& error) {
        EXPECT_THAT(error.Message(), testing::StartsWith(L"Scope: "));
    }
}

}  // namespace
