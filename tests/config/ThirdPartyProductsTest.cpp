// The outside products: the list and its caption, a product's command line, and running real
// programs from the products folder beside the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <shellapi.h>

#include "ConfigFixture.h"
#include "WindowInspector.h"
#include "config/ThirdPartyProducts.h"
#include "config/InstallParams.h"
#include "core/InstallerCore.h"
#include "util/SystemFacts.h"
#include "util/Text.h"
#include "util/FileSystem.h"
#include "util/MessageDialogs.h"

namespace {

const std::wstring DefaultCaption = L"Встановлення сторонніх продуктів";

// The machine as 32-bit or 64-bit Windows; nothing else is asked of it here.
class TWow64Facts : public ISystemFacts {
public:
    bool Wow64 = false;
    int TotalPhysicalMemoryMB() override { return 0; }
    bool IsUserAdmin() override { return false; }
    bool IsWOW64() override { return Wow64; }
    bool IsDHCPEnabled() override { return false; }
    std::uint64_t FreeDiskSpace(const std::wstring&) override { return 0; }
};

// A message dialog as the user saw it.
struct TDialogSeen {
    std::wstring Caption;
    std::wstring Text;
    std::vector<std::wstring> Buttons;  // left to right
};

std::wstring ReadUtf8(const std::wstring& path) {
    return DecodeText(ReadBytes(path), CP_UTF8);
}

void DeleteTree(const std::wstring& folder) {
    const std::wstring from = folder + L'\0';  // the shell wants a double-terminated list
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&op);
}

class ThirdPartyProductsTest : public TConfigFixture {
protected:
    ThirdPartyProductsTest() {
        SetSystemFacts(&FFacts);
        ForceDirectories(Folder());
    }
    ~ThirdPartyProductsTest() override {
        SetSystemFacts(nullptr);
        DeleteTree(Folder());
        // Left in place when another test program keeps something there.
        RemoveDirectoryW(ProductsFolder().c_str());
        RemoveDirectoryW((GetSetupDir() + L"Files").c_str());
    }

    static std::wstring ProductsFolder() { return GetSetupDir() + L"Files\\ThirdProducts\\"; }
    // This test program's own folder among the products, as a product's path starts with it.
    std::wstring Subfolder() const { return L"lists_test_" + std::to_wstring(GetCurrentProcessId()); }
    std::wstring Folder() const { return ProductsFolder() + Subfolder() + L"\\"; }

    TThirdPartyProducts& Products(const std::wstring& element) {
        TConfigText config;
        config.Products = element;
        UseConfig(config.Text());
        return GetInstallerCore().GetParams().GetThirdPartyProducts();
    }

    TProduct& Product(const std::wstring& executable, bool x64 = false) {
        TThirdPartyProducts& products = Products(L"<ThirdPartyProducts><Product Caption=\"Архіватор\" Executable=\"" +
                                                 executable + L"\" x64=\"" + (x64 ? L"True" : L"False") +
                                                 L"\"/></ThirdPartyProducts>");
        return products.Items(0);
    }

    // A batch file in a folder with a blank in its name that records its first argument as
    // "<argument>.ran" beside itself and exits with 7. Beside that folder lies a file that the
    // system would take for the program if the path were not quoted.
    std::wstring BatchProduct() {
        ForceDirectories(Folder() + L"More tools");
        WriteBytes(Folder() + L"More tools\\product.cmd", "@echo %*> \"%~dp0%1.ran\"\r\n@exit /b 7\r\n");
        WriteBytes(Folder() + L"More.exe", "not a program");
        return Subfolder() + L"\\More tools\\product.cmd";
    }
    bool BatchRan(const std::wstring& argument) const { return FileExists(Folder() + L"More tools\\" + argument + L".ran"); }

    // Runs the product. A message dialog it shows is recorded and answered by the button of
    // that caption (by the first button when none is given).
    int RunProduct(const TProduct& product, const std::wstring& answer = {}) {
        int result = -2;
        RunWithDriver([&] { result = product.Run(FPrompt); }, [&](HWND dialog) {
            TDialogSeen seen;
            seen.Caption = WindowText(dialog);
            std::vector<TWindowInfo> buttons = ChildControls(dialog, L"Button");
            std::sort(buttons.begin(), buttons.end(),
                      [](const TWindowInfo& a, const TWindowInfo& b) { return a.Rect.left < b.Rect.left; });
            for (const TWindowInfo& button : buttons) seen.Buttons.push_back(button.Text);
            for (const TWindowInfo& label : ChildControls(dialog, L"Static"))
                if (!label.Text.empty()) seen.Text = label.Text;
            const auto pressed = std::find_if(buttons.begin(), buttons.end(),
                                              [&](const TWindowInfo& b) { return b.Text == answer; });
            ClickButton((pressed == buttons.end() ? buttons.at(0) : *pressed).Handle);
            FDialog = seen;
        });
        return result;
    }

    TMessageDialogPrompt FPrompt;
    TWow64Facts FFacts;
    std::optional<TDialogSeen> FDialog;  // the dialog the last RunProduct met
};

TEST_F(ThirdPartyProductsTest, EveryChildElementIsAProductAndOnlyTheAttributeReplacesTheCaption) {
    TThirdPartyProducts& none = Products(L"<ThirdPartyProducts/>");
    EXPECT_EQ(none.Count(), 0u);
    EXPECT_EQ(none.Caption(), DefaultCaption);
    EXPECT_FALSE(none.AnySelected());

    TThirdPartyProducts& two = Products(
        L"<ThirdPartyProducts Caption=\" Додаткові програми \">\r\n"
        L"  <!-- переглядач документів -->\r\n"
        L"  <Viewer Caption=\"Переглядач\" Executable=\"viewer\\setup.exe /S\" x64=\"False\"/>\r\n"
        L"  <Driver x64=\"TRUE\"><Caption>Драйвер</Caption><Executable>driver.msi</Executable></Driver>\r\n"
        L"</ThirdPartyProducts>");
    EXPECT_EQ(two.Caption(), L"Додаткові програми");
    ASSERT_EQ(two.Count(), 2u);
    EXPECT_EQ(two.Items(0).Caption(), L"Переглядач");
    EXPECT_EQ(two.Items(0).Executable(), ProductsFolder() + L"viewer\\setup.exe /S");
    EXPECT_FALSE(two.Items(0).x64());
    EXPECT_EQ(two.Items(1).Caption(), L"Драйвер");
    EXPECT_EQ(two.Items(1).Executable(), ProductsFolder() + L"driver.msi");
    EXPECT_TRUE(two.Items(1).x64());

    // A Caption child element is an item like any other, not the list's caption.
    TThirdPartyProducts& captionChild =
        Products(L"<ThirdPartyProducts><Caption x64=\"False\">Інші продукти</Caption></ThirdPartyProducts>");
    EXPECT_EQ(captionChild.Caption(), DefaultCaption);
    EXPECT_EQ(captionChild.Count(), 1u);
}

TEST_F(ThirdPartyProductsTest, X64MustBeABoolean) {
    for (const wchar_t* product : {L"<Product Executable=\"a.exe\" x64=\"1\"/>", L"<Product Executable=\"a.exe\"/>"}) {
        try {
            Products(std::wstring(L"<ThirdPartyProducts>") + product + L"</ThirdPartyProducts>");
            ADD_FAILURE() << "no exception for " << testing::PrintToString(std::wstring(product));
        } catch (const Exception& e) {
            EXPECT_EQ(e.Describe(), L"EAssertionFailed: Property TProduct.x64");
        }
    }
}

TEST_F(ThirdPartyProductsTest, ProgramFileEndsAfterTheFirstKnownExtension) {
    const struct {
        const wchar_t* Executable;
        const wchar_t* ProgramFile;  // relative to the products folder; empty: none
    } cases[] = {
        {L"tool.exe /quiet", L"tool.exe"},
        {L"Драйвери\\install.cmd", L"Драйвери\\install.cmd"},
        {L"setup.msi /qn", L"setup.msi"},
        {L"run.bat --log setup.exe", L"run.bat --log setup.exe"},  // .exe is looked for before .bat
        {L"SETUP.EXE", L""},
        {L"readme.txt", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Product(c.Executable).ProgramFile(), *c.ProgramFile ? ProductsFolder() + c.ProgramFile : L"")
            << testing::PrintToString(std::wstring(c.Executable));
    }
}

TEST_F(ThirdPartyProductsTest, ProgramRunsWithItsOptionsAndGivesItsExitCode) {
    ASSERT_TRUE(CopyFileW((GetSetupDir() + L"product_standin.exe").c_str(), (Folder() + L"tool.exe").c_str(), FALSE));
    EXPECT_EQ(RunProduct(Product(Subfolder() + L"\\tool.exe /quiet 42")), 42);
    EXPECT_FALSE(FDialog);
    EXPECT_EQ(ReadUtf8(Folder() + L"tool.exe.cmdline"), L"\"" + Folder() + L"tool.exe\" /quiet 42");

    // A batch file in a folder whose name has a blank: the decoy beside that folder stays unused.
    EXPECT_EQ(RunProduct(Product(BatchProduct() + L" first")), 7);
    EXPECT_FALSE(FDialog);
    EXPECT_TRUE(BatchRan(L"first"));
}

TEST_F(ThirdPartyProductsTest, MissingOrBrokenProgram) {
    for (const std::wstring& executable : {Subfolder() + L"\\absent.exe /x", Subfolder() + L"\\notes.txt"}) {
        FDialog.reset();
        EXPECT_EQ(RunProduct(Product(executable, true)), 0);
        ASSERT_TRUE(FDialog) << testing::PrintToString(executable);
        EXPECT_EQ(FDialog->Caption, L"Увага");
        EXPECT_EQ(FDialog->Text, L"Не знайдено файл " + ProductsFolder() + executable + L".");
        EXPECT_EQ(FDialog->Buttons, std::vector<std::wstring>{L"О&К"});
    }

    WriteBytes(Folder() + L"broken.exe", "not a program");
    FDialog.reset();
    EXPECT_EQ(RunProduct(Product(Subfolder() + L"\\broken.exe")), -1);
    EXPECT_FALSE(FDialog);
}

TEST_F(ThirdPartyProductsTest, SixtyFourBitProductAsksFirstOnThirtyTwoBitWindows) {
    const std::wstring question =
        L"\"Архіватор\" призначено для 64-розрядної системи,\r\n дана ситема 32 розрядна - тому можлива некоректна "
        L"робота.\r\nЗапустити файл?";
    const struct {
        const char* Name;
        bool X64;
        bool Wow64;
        const wchar_t* Answer;  // nullptr: no question
        int Result;
    } cases[] = {
        {"32-bit product", false, false, nullptr, 7},
        {"64-bit product on 64-bit Windows", true, true, nullptr, 7},
        {"64-bit product, run anyway", true, false, L"Т&ак", 7},
        {"64-bit product, declined", true, false, L"Н&і", 0},
    };
    const std::wstring batch = BatchProduct();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FFacts.Wow64 = c.Wow64;
        FDialog.reset();
        DeleteFileW((Folder() + L"More tools\\run.ran").c_str());
        EXPECT_EQ(RunProduct(Product(batch + L" run", c.X64), c.Answer ? c.Answer : L""), c.Result);
        EXPECT_EQ(BatchRan(L"run"), c.Result == 7);
        ASSERT_EQ(FDialog.has_value(), c.Answer != nullptr);
        if (!FDialog) continue;
        EXPECT_EQ(FDialog->Caption, L"Увага");
        EXPECT_EQ(FDialog->Text, question);
        EXPECT_EQ(FDialog->Buttons, (std::vector<std::wstring>{L"Т&ак", L"Н&і"}));
    }
}

TEST_F(ThirdPartyProductsTest, RunSelectedRunsTheTickedProductsOnly) {
    const std::wstring batch = BatchProduct();
    TThirdPartyProducts& products = Products(L"<ThirdPartyProducts>"
                                             L"<A Executable=\"" + batch + L" first\" x64=\"False\"/>"
                                             L"<B Executable=\"" + batch + L" second\" x64=\"False\"/>"
                                             L"<C Executable=\"" + batch + L" third\" x64=\"False\"/>"
                                             L"</ThirdPartyProducts>");
    EXPECT_FALSE(products.AnySelected());
    products.Items(0).SetSelected(true);
    products.Items(2).SetSelected(true);
    EXPECT_TRUE(products.AnySelected());
    products.RunSelected(FPrompt);
    EXPECT_TRUE(BatchRan(L"first"));
    EXPECT_FALSE(BatchRan(L"second"));
    EXPECT_TRUE(BatchRan(L"third"));
}

}  // namespace
