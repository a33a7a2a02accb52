// The connection-settings dialog: the database server, port and service that the workstation
// applications connect to, a test of them against the server, and saving them into the
// applications' settings keys. Made once and kept for the run, it keeps what was typed into it
// between openings.
#pragma once

#include <memory>
#include <string>

#include "engines/ConnectionRegistration.h"
#include "gui/Form.h"

class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TSpinEdit;

class TfrmConnectionPreference : public TForm, public IConnectionParams {
public:
    // A dialog over the owner window, which it is centred on whenever it opens.
    explicit TfrmConnectionPreference(HWND owner);
    ~TfrmConnectionPreference() override;

    // Shows the dialog modally; whether it was closed by saving.
    bool Execute();

    // Probes the server at the connect string and tells the user the outcome; the connection's
    // controls are disabled meanwhile. Whether the server answered.
    bool CheckConnection();
    // Checks the connection, then writes it for the applications of the install list when the
    // server answered or the user wants it saved anyway. Whether it was written.
    bool Save();

    // IConnectionParams
    std::wstring GetConnectString() const override;
    // The server as typed, without backslashes ("\\DBHOST" is DBHOST).
    std::wstring GetHost() const override;
    // The port in decimal; "0" for a blank box.
    std::wstring GetPort() const override;
    std::wstring GetService() const override;

private:
    void Register() const;

    HWND FOwner;
    std::unique_ptr<TGroupBox> FConnectionParams;
    std::unique_ptr<TLabel> FServerNameLabel, FPortLabel, FServiceLabel;
    std::unique_ptr<TEdit> FServer, FServiceName;
    std::unique_ptr<TSpinEdit> FPort;
    std::unique_ptr<TButton> FCheckConnection, FSave, FCancel;
};
