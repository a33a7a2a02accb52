// The page properties: one element per wizard page under WizardPageParams, found by its name.
#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "config/WizardPageProperties.h"
#include "config/InstallParams.h"
#include "core/InstallerCore.h"

namespace {

class WizardPagePropertiesTest : public TConfigFixture {
protected:
    // Starts a run on page params; the page properties are read at their first request.
    TWizardPagePropertiesList& PageProperties(const std::wstring& pageParams) {
        TConfigText config;
        config.PageParams = pageParams;
        Initialize(config.Text());
        return GetInstallerCore().GetParams().GetWizardPageProperties();
    }

    // What the first request of the page properties raises; the start-up does not read them.
    std::wstring FailureOf(const std::wstring& pageParams) {
        TConfigText config;
        config.PageParams = pageParams;
        Initialize(config.Text());
        try {
            GetInstallerCore().GetParams().GetWizardPageProperties();
        } catch (const Exception& e) {
            return e.Describe();
        }
        return L"no exception";
    }
};

// Page params with the page of ordinal n described as "<n>", written as child elements.
std::wstring PageParams(const std::vector<size_t>& pages, const std::wstring& helpContext = {}) {
    std::wstring params;
    for (size_t n : pages) {
        const std::wstring name = WizardPageNames()[n], number = std::to_wstring(n);
        params += L"<" + name + L"><CaptionBold>Сторінка " + number + L"</CaptionBold><Caption>Опис " + number +
                  L"</Caption><HelpContext>" + (helpContext.empty() ? number : helpContext) + L"</HelpContext></" +
                  name + L">";
    }
    return params;
}

std::vector<size_t> AllPagesBackwards() {
    std::vector<size_t> pages;
    for (size_t n = WizardPageNames().size(); n-- > 0;) pages.push_back(n);
    return pages;
}

TEST_F(WizardPagePropertiesTest, EveryPageFindsItsElementByName) {
    const TWizardPagePropertiesList& list = PageProperties(PageParams(AllPagesBackwards()));
    for (size_t n = 0; n < WizardPageNames().size(); ++n) {
        const TWizardPageProperties& page = list.ForPage(static_cast<TWizardPages>(n));
        EXPECT_EQ(page.GetNodeName(), WizardPageNames()[n]);
        EXPECT_EQ(page.CaptionBold(), L"Сторінка " + std::to_wstring(n));
        EXPECT_EQ(page.Caption(), L"Опис " + std::to_wstring(n));
        EXPECT_EQ(page.HelpContext(), static_cast<int>(n));
    }
    EXPECT_THROW(list.ForPage(static_cast<TWizardPages>(WizardPageNames().size())), EAssertionFailed);
}

TEST_F(WizardPagePropertiesTest, BrokenPageParamsFailAtTheFirstRequest) {
    std::vector<size_t> withoutNone = AllPagesBackwards();
    withoutNone.pop_back();
    const struct {
        std::wstring PageParams;
        const wchar_t* Expected;
    } cases[] = {
        {PageParams(withoutNone), L"EAssertionFailed: Node \"wpNone\" was not found on \"WizardPageParams\", checkup"},
        {PageParams(AllPagesBackwards(), L"F1"), L"EConvertError: 'F1' is not a valid integer value"},
        {L"<wpNone CaptionBold=\"Без довідки\"/>", L"EConvertError: '' is not a valid integer value"},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureOf(c.PageParams), c.Expected) << testing::PrintToString(c.PageParams);
}

}  // namespace
