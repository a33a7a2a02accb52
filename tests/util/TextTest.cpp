// Text helpers: placeholder expansion, trimming of trailing characters, comparison.
#include <gtest/gtest.h>

#include "util/Exceptions.h"
#include "util/Text.h"

namespace {

struct TTrimCase {
    std::wstring Text;
    wchar_t Ch;
    std::wstring Expected;
};

TEST(StringTest, TrimTrailingCharRemovesEveryTrailingCopyAndNothingElse) {
    const TTrimCase cases[] = {
        {L"C:\\Program Files\\\\", L'\\', L"C:\\Program Files"},
        {L"\\\\\\", L'\\', L""},
        {L"", L'\\', L""},
        {L"\\a\\b", L'\\', L"\\a\\b"},
        {L"path  ", L' ', L"path"},
        {L"path\\ ", L'\\', L"path\\ "},
    };
    for (const TTrimCase& c : cases) {
        std::wstring text = c.Text;
        TrimTrailingChar(text, c.Ch);
        EXPECT_EQ(text, c.Expected) << "text: " << testing::PrintToString(c.Text);
    }
}

struct TReplaceCase {
    const wchar_t* Why;
    std::wstring Text;
    std::vector<std::wstring> Old, New;
    std::wstring Expected;
};

TEST(StringTest, MultiReplaceReplacesInListOrderOnTheWholePreviousResult) {
    const TReplaceCase cases[] = {
        {L"every occurrence", L"%HOME%\\bin;%HOME%\\lib", {L"%HOME%"}, {L"C:\\ora"}, L"C:\\ora\\bin;C:\\ora\\lib"},
        {L"case-sensitive", L"%home% %HOME%", {L"%HOME%"}, {L"x"}, L"%home% x"},
        {L"a later step sees what an earlier one inserted", L"%A%", {L"%A%", L"%B%"}, {L"[%B%]", L"b"}, L"[b]"},
        {L"an earlier step does not see what a later one inserts", L"%A%", {L"%B%", L"%A%"}, {L"b", L"%B%"}, L"%B%"},
        {L"a value holding its own pattern is inserted once", L"%A%%A%", {L"%A%"}, {L"<%A%>"}, L"<%A%><%A%>"},
        {L"empty value", L"a%X%b", {L"%X%"}, {L""}, L"ab"},
        {L"empty pattern", L"abc", {L""}, {L"x"}, L"abc"},
        {L"no patterns", L"%A%", {}, {}, L"%A%"},
    };
    for (const TReplaceCase& c : cases) EXPECT_EQ(MultiReplace(c.Text, c.Old, c.New), c.Expected) << c.Why;
}

TEST(StringTest, MultiReplaceRejectsListsOfDifferentLength) {
    EXPECT_THROW(MultiReplace(L"%A%", {L"%A%", L"%B%"}, {L"a"}), EAssertionFailed);
}

TEST(StringTest, TrimTextAndSameText) {
    EXPECT_EQ(TrimText(L" \t\r\n value with blanks \r\n"), L"value with blanks");
    EXPECT_EQ(TrimText(L" \t "), L"");
    EXPECT_TRUE(SameText(L"ORACLE.EXE", L"oracle.exe"));
    EXPECT_TRUE(SameText(L"Установка", L"уСТАНОВКА"));
    EXPECT_FALSE(SameText(L"oracle.exe", L"oracle.ex"));
}

}  // namespace
