/*
 * Collects a database server, port and service in a modal dialog, probes the resulting connect
 * string, and writes the settings through the connection registration conveyor. The dialog passes
 * itself as the IConnectionParams it registers, so the conveyor reads the same getters that the
 * probe used. The Save button runs the probe before writing. While a probe runs, TDisabledWhile
 * keeps the parameter group disabled and then puts the focus back. A failed or refused probe keeps
 * the dialog open unless the user confirms.
 */
#include "wizard/ConnectionPreference.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "gui/Button.h"
#include "gui/Edit.h"
#include "gui/GroupBox.h"
#include "gui/Label.h"
#include "gui/SpinEdit.h"
#include "oracle/OracleProbes.h"
#include "util/MessageDialogs.h"
#include "util/SystemFacts.h"

namespace {

const wchar_t* const DialogCaption = L"Налаштування з'єднання";
// The spin box starts at DefaultPort, and MaxPort is the highest value a TCP port can take.
const int DefaultPort = 1521, MaxPort = 65535;
const int LabelLeft = 16, BoxLeft = 88, RowHeight = 30, FirstRowTop = 20, ButtonTop = 130;

// The group's controls disabled for the life of the object, also when what runs meanwhile raises;
// afterwards the focus goes back to the control that had it.
class TDisabledWhile {
public:
    // The focused window is taken before the group is disabled, so it is still the control the
    // user was in.
    TDisabledWhile(TForm& form, TControl& group) : FForm(form), FGroup(group), FFocused(GetFocus()) {
        FGroup.SetEnabled(false);
    }
    // The group is re-enabled in the destructor, so it comes back even when the probe throws.
    ~TDisabledWhile() {
        FGroup.SetEnabled(true);
        // The old focus is restored only while this form is still the active window and the
        // control can take focus. Otherwise the form picks a focus of its own, so focus is never
        // pulled back from another window.
        if (FFocused && CanFocusWindow(FFocused) && GetActiveWindow() == FForm.Handle())
            SetFocus(FFocused);
        else
            FForm.EnsureFocus();
    }
    TDisabledWhile(const TDisabledWhile&) = delete;
    TDisabledWhile& operator=(const TDisabledWhile&) = delete;

private:
    TForm& FForm;
    TControl& FGroup;
    HWND FFocused;
};

}  // namespace

TfrmConnectionPreference::TfrmConnectionPreference(HWND owner)
    : TForm(TFormParams{.Caption = DialogCaption, .ClientWidth = 330, .ClientHeight = 165, .Owner = owner}),
      FOwner(owner) {
    FConnectionParams = std::make_unique<TGroupBox>(*this, TGroupBoxParams{.Bounds = {8, 6, 314, 114}});
    // Each row sits RowHeight below the last, starting at FirstRowTop. A label is placed 3 pixels
    // lower than its box, to line up with the box's text.
    const auto label = [this](int row, const wchar_t* caption) {
        return std::make_unique<TLabel>(
            *FConnectionParams, TLabelParams{.Bounds = {LabelLeft, FirstRowTop + row * RowHeight + 3, 70, 16},
                                             .Caption = caption, .WordWrap = false});
    };
    // Boxes for rows 0, 1 and 2 have tops at 20, 50 and 80.
    const auto boxBounds = [](int row, int width) {
        return TBounds{BoxLeft, FirstRowTop + row * RowHeight, width, 21};
    };
    FServerNameLabel = label(0, L"Сервер:");
    FServer = std::make_unique<TEdit>(*FConnectionParams, TEditParams{.Bounds = boxBounds(0, 210)});
    FPortLabel = label(1, L"Порт:");
    // The box may be left blank, and a blank box reads as port 0. GetConnectString then drops host
    // and port.
    FPort = std::make_unique<TSpinEdit>(
        *FConnectionParams, TSpinEditParams{.Bounds = boxBounds(1, 80), .Min = 1, .Max = MaxPort,
                                            .Value = DefaultPort, .AllowBlank = true});
    FServiceLabel = label(2, L"Сервiс:");
    FServiceName = std::make_unique<TEdit>(*FConnectionParams, TEditParams{.Bounds = boxBounds(2, 210)});

    FCheckConnection = std::make_unique<TButton>(
        *this, TButtonParams{.Bounds = {8, ButtonTop, 152, 25}, .Caption = L"&Перевiрити з'єднання"});
    FCheckConnection->OnClick = [this] { CheckConnection(); };
    FSave = std::make_unique<TButton>(*this,
                                      TButtonParams{.Bounds = {166, ButtonTop, 75, 25}, .Caption = L"&Зберегти"});
    FSave->OnClick = [this] {
        // The dialog closes with mrOk only when Save wrote the settings. A refused save leaves it
        // open for correction.
        if (Save()) SetModalResult(mrOk);
    };
    FCancel = std::make_unique<TButton>(
        *this, TButtonParams{.Bounds = {247, ButtonTop, 75, 25}, .Caption = L"&Скасувати", .ModalResult = mrCancel});
    // Enter runs the test rather than saving.
    SetDefaultButton(FCheckConnection.get());
    SetCancelButton(FCancel.get());
    SetActiveControl(FServer.get());
}

TfrmConnectionPreference::~TfrmConnectionPreference() = default;

bool TfrmConnectionPreference::Execute() {
    CenterOnWindow(FOwner);
    return ShowModal() == mrOk;
}

bool TfrmConnectionPreference::CheckConnection() {
    const TDisabledWhile disabled(*this, *FConnectionParams);
    std::optional<bool> answered;  // none: the probe could not be made
    try {
        answered = IsServerAnswering(GetConnectString());
    } catch (const std::exception&) {
        // Oracle's own errors are the probe's answer; what reaches here is a missing or broken client.
    }
    // The user sees three outcomes: no usable client, a server that answered, and a server that
    // did not.
    if (!answered)
        MessageDlg(L"Неможливо налаштувати з'єднання тому що у системi не встановлено\r\n"
                   L"програмне забезпечення для з'єднання з базою даних",
                   mtError, mbOKOnly, DialogCaption);
    else if (*answered)
        MessageDlg(L"З'єднання успiшно встановлено", mtInformation, mbOKOnly, DialogCaption);
    else
        MessageDlg(L"Неможливо з'єднатися с сервером, перевiрте вказанi параметри з'єднання", mtWarning, mbOKOnly,
                   DialogCaption);
    // A probe that could not be made counts as not answered, so Save asks before writing.
    return answered.value_or(false);
}

bool TfrmConnectionPreference::Save() {
    // The connection is always probed first. The confirmation is shown only when the probe did not
    // succeed, and a "No" leaves nothing written.
    if (!CheckConnection() &&
        MessageDlg(L"З'эднання з сервером не було встановлено, зберегти вказанi параметри?", mtConfirmation,
                   mbYesNo) != mrYes)
        return false;
    Register();
    return true;
}

// The current user always; an administrator also sets every user profile of the machine.
void TfrmConnectionPreference::Register() const {
    std::vector<HKEY> rootKeys{HKEY_CURRENT_USER};
    if (SystemFacts().IsUserAdmin()) rootKeys.push_back(HKEY_USERS);
    TConnectionConveyorOfRegistration::RegisterConnection(rootKeys, *this);
}

std::wstring TfrmConnectionPreference::GetConnectString() const {
    const std::wstring host = GetHost(), port = GetPort();
    // Without a host or a port, the service field alone is the connect string. With host "db",
    // port 1521 and service "ORCL", the result is "db:1521/ORCL".
    if (host.empty() || port == L"0") return GetService();
    return host + L":" + port + L"/" + GetService();
}

std::wstring TfrmConnectionPreference::GetHost() const {
    std::wstring host = FServer->Text();
    std::erase(host, L'\\');
    return host;
}

std::wstring TfrmConnectionPreference::GetPort() const { return std::to_wstring(FPort->Value()); }

std::wstring TfrmConnectionPreference::GetService() const { return FServiceName->Text(); }
