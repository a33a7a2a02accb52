// The database templates: every child element of DBTemplates, in document order.
#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "config/DatabaseTemplates.h"
#include "config/InstallParams.h"
#include "core/InstallerCore.h"

namespace {

class DBTemplatesTest : public TConfigFixture {
protected:
    // Each call loads a configuration whose Oracle part is the given text and returns the
    // templates reached through the core's params.
    TDBTemplates& Templates(const std::wstring& oracle) {
        TConfigText config;
        config.Extra = oracle;
        UseConfig(config.Text());
        return GetInstallerCore().GetParams().GetDBTemplates();
    }
};

TEST_F(DBTemplatesTest, EveryChildElementInDocumentOrder) {
    // Comments and processing instructions are skipped, while any element name counts as a
    // template. Properties may be attributes or trimmed child text.
    TDBTemplates& templates = Templates(
        L"<Oracle><DBTemplates>\r\n"
        L"  <!-- шаблони бази даних -->\r\n"
        L"  <General Caption=\"Загального призначення\" FileName=\"General_Purpose.dbc\"/>\r\n"
        L"  <Template><Caption> Сховище даних </Caption><FileName>Data_Warehouse.dbc</FileName></Template>\r\n"
        L"  <?note не шаблон?>\r\n"
        L"  <General Caption=\"Обробка транзакцій\"/>\r\n"
        L"</DBTemplates></Oracle>");

    ASSERT_EQ(templates.Count(), 3u);
    EXPECT_EQ(templates.Items(0).Caption(), L"Загального призначення");
    EXPECT_EQ(templates.Items(0).FileName(), L"General_Purpose.dbc");
    EXPECT_EQ(templates.Items(1).Caption(), L"Сховище даних");
    EXPECT_EQ(templates.Items(1).FileName(), L"Data_Warehouse.dbc");
    EXPECT_EQ(templates.Items(2).Caption(), L"Обробка транзакцій");
    // A template without FileName reads it as empty instead of failing.
    EXPECT_EQ(templates.Items(2).FileName(), L"");
}

TEST_F(DBTemplatesTest, MissingElementsAreNamed) {
    // An empty DBTemplates gives no templates, while a missing Oracle or DBTemplates node raises
    // an assertion naming the node and its parent.
    EXPECT_EQ(Templates(L"<Oracle><DBTemplates/></Oracle>").Count(), 0u);

    const struct {
        const wchar_t* Oracle;
        const wchar_t* Expected;
    } cases[] = {
        {L"", L"EAssertionFailed: Node \"Oracle\" was not found on \"Config\", checkup"},
        {L"<Oracle><ManagementScripts/></Oracle>",
         L"EAssertionFailed: Node \"DBTemplates\" was not found on \"Oracle\", checkup"},
    };
    for (const auto& c : cases) {
        try {
            // This call must throw; reaching the next line counts as a failure.
            Templates(c.Oracle);
            ADD_FAILURE() << "no exception for " << testing::PrintToString(std::wstring(c.Oracle));
        } catch (const Exception& e) {
            EXPECT_EQ(e.Describe(), c.Expected);
        }
    }
}

}  // namespace
