// The licence page: the configured licence text, and the wizard goes on only while the user
// accepts it.
#pragma once

#include <memory>
#include <string>

#include "wizard/WizardPage.h"

class TLabel;
class TRichEdit;
class TRadioGroup;

// The licence file of the configuration; a relative name is taken from the program's folder.
std::wstring LicenceFilePath();

class TfrmLicenseAgreement : public TfrmCustomWizardStep {
public:
    TfrmLicenseAgreement(INavigationControler& navigation, TfrmMainSetupWizard& owner);
    ~TfrmLicenseAgreement() override;

    void EnterPage() override;
    bool CanGoNext() override { return Accepted(); }
    void LeaveForward() override {}
    void LeaveBackward() override {}
    // Needed when installing and the licence file exists.
    bool IsPageNeeded() override;

    TRadioGroup& AcceptState() const { return *FAcceptState; }
    TRichEdit& LicenseText() const { return *FLicenseText; }

protected:
    void InitializePage() override;

private:
    bool Accepted() const;
    void UpdateNext();

    std::unique_ptr<TLabel> FTitle;
    std::unique_ptr<TRichEdit> FLicenseText;
    std::unique_ptr<TPanel> FFooter;
    std::unique_ptr<TRadioGroup> FAcceptState;
};
