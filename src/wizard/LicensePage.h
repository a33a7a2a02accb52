// The licence page: the configured licence text, and the wizard goes on only while the user
// accepts it.
#pragma once

#include <memory>
#include <string>

#include "wizard/WizardPage.h"

class TLabel;
class TRichEdit;
class TRadioGroup;

class TfrmLicenseAgreement : public TfrmCustomWizardStep {
public:
    TfrmLicenseAgreement(INavigationControler& navigation, TfrmMainSetupWizard& owner);
    ~TfrmLicenseAgreement() override;

    // Next enabled exactly while the licence is accepted.
    void EnterPage() override;
    bool CanGoNext() override { return Accepted(); }
    // Needed when installing and the licence file exists.
    bool IsPageNeeded() override;
    // Chooses the acceptance, as the unattended script does.
    void Accept();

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
