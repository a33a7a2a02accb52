// The base of every wizard page's window: a panel in the main window's page area, with a white
// header strip (bold caption, caption, logo) and a line under it.
#pragma once

#include <memory>
#include <string>

#include "gui/Panel.h"
#include "wizard/WizardStep.h"

class TfrmMainSetupWizard;
class TLabel;
class TPicture;
class TBevel;

class TfrmCustomWizardStep : public TWizardStep, public IWizardStepView {
public:
    TfrmCustomWizardStep(INavigationControler& navigation, TfrmMainSetupWizard& owner);
    ~TfrmCustomWizardStep() override;

    IWizardStepView& View() override { return *this; }

    // IWizardStepView
    void SetVisible(bool visible) override;
    void SetHeader(const std::wstring& captionBold, const std::wstring& caption) override;

protected:
    // Where a page's own controls start below the header, in 96-DPI pixels.
    static constexpr int ContentTop = 66;
    static constexpr int PageWidth = 600;
    static constexpr int PageHeight = 402;

    // The panel the main window shows; every control of the page lies on it.
    TPanel& StepPanel() const { return *FStepMain; }
    TfrmMainSetupWizard& Owner() const { return FOwner; }
    // For pages that fill the whole panel with a picture of their own.
    void HideHeader();
    // The line under the header, for pages whose content starts with panels of their own.
    void HideBevel();

private:
    TfrmMainSetupWizard& FOwner;
    std::unique_ptr<TPanel> FStepMain;
    std::unique_ptr<TPanel> FHeader;
    std::unique_ptr<TLabel> FCaptionBold, FCaption;
    std::unique_ptr<TPicture> FLogo;
    std::unique_ptr<TBevel> FBevel;
};
