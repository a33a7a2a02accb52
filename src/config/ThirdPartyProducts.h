// Installers of other vendors' products that the setup can start for the user: every child
// element of ThirdPartyProducts, with the caption the welcome page shows above them.
#pragma once

#include <string>

#include "config/ConfigItemList.h"
#include "util/UserPrompt.h"

class TProduct : public TConfigListItem {
public:
    NORVIK_CLASS_NAME(TProduct)
    using TConfigListItem::TConfigListItem;

    const std::wstring& Caption() const { return FCaption; }
    // The command line: the products folder "<setup folder>\Files\ThirdProducts\" followed by
    // the configured text, a program path relative to that folder and perhaps arguments.
    std::wstring Executable() const;
    // The part of Executable up to and including the first of the extensions .exe, .msi,
    // .bat, .cmd found in it (looked for in that order); empty when none is found.
    std::wstring ProgramFile() const;
    // The same on the medium in setupDir (with a separator).
    std::wstring ProgramFile(const std::wstring& setupDir) const;
    // The product is meant for 64-bit Windows.
    bool x64() const { return Fx64; }

    // Ticked by the user on the result page.
    bool Selected() const { return FSelected; }
    void SetSelected(bool selected) { FSelected = selected; }

    // Starts the product and waits for it; returns its exit code, -1 when it could not be
    // started, 0 when it was not started (program missing, or the user declined to run a
    // 64-bit product on 32-bit Windows). The prompt tells and asks the user about those.
    int Run(IUserPrompt& prompt) const;

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    std::wstring FCaption, FExecutable;
    bool Fx64 = false;
    bool FSelected = false;
};

class TThirdPartyProducts : public TConfigItemList<TProduct> {
public:
    // Reads the products of the run's configuration.
    TThirdPartyProducts();

    // "Встановлення сторонніх продуктів", or the attribute Caption of ThirdPartyProducts.
    const std::wstring& Caption() const { return FCaption; }
    bool AnySelected() const;
    // Runs every selected product, in list order.
    void RunSelected(IUserPrompt& prompt) const;

private:
    std::wstring FCaption = L"Встановлення сторонніх продуктів";
};
