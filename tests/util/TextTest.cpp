// Text helpers: placeholder expansion, trimming of trailing characters, comparison.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "util/Exceptions.h"
#include "util/SystemLibraries.h"
#include "util/Text.h"

namespace {

// Each case gives the text, the character to trim and the expected result.
struct TTrimCase {
    std::wstring Text;
    wchar_t Ch;
    std::wstring Expected;
};

TEST(StringTest, TrimTrailingCharRemovesEveryTrailingCopyAndNothingElse) {
    // Only the run at the end goes. A leading separator, or one before a trailing blank, stays,
    // and a text made only of that character becomes empty.
    const TTrimCase cases[] = {
        {L"C:\\Program Files\\\\", L'\\', L"C:\\Program Files"},
        {L"\\\\\\", L'\\', L""},
        {L"", L'\\', L""},
        {L"\\a\\b", L'\\', L"\\a\\b"},
        {L"path  ", L' ', L"path"},
        {L"path\\ ", L'\\', L"path\\ "},
    };
    for (const TTrimCase& c : cases) {
        // The text is copied because TrimTrailingChar changes its argument in place.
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
    // The steps chain one way only. With %A% first, "%A%" becomes "[%B%]" and then "[b]". With %B%
    // first, nothing matches it yet, and %A% then inserts a "%B%" that stays. Within one step the
    // inserted value is not scanned again, and an empty pattern is skipped.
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
    // The arguments are the text, then the patterns, then their values, paired by position.
    for (const TReplaceCase& c : cases) EXPECT_EQ(MultiReplace(c.Text, c.Old, c.New), c.Expected) << c.Why;
}

TEST(StringTest, MultiReplaceRejectsListsOfDifferentLength) {
    // There are two patterns but only one value, so the lengths differ and the call must assert
    // rather than pair them up partly.
    EXPECT_THROW(MultiReplace(L"%A%", {L"%A%", L"%B%"}, {L"a"}), EAssertionFailed);
}

TEST(StringTest, TrimTextAndSameText) {
    // Spaces, tabs, CR and LF go from both ends, while inner blanks stay.
    EXPECT_EQ(TrimText(L" \t\r\n value with blanks \r\n"), L"value with blanks");
    EXPECT_EQ(TrimText(L" \t "), L"");
    EXPECT_TRUE(SameText(L"ORACLE.EXE", L"oracle.exe"));
    // Case folding must reach beyond ASCII.
    EXPECT_TRUE(SameText(L"Установка", L"уСТАНОВКА"));
    EXPECT_FALSE(SameText(L"oracle.exe", L"oracle.ex"));
}

// SameText folds letter case as the ordinal comparison of Vista and later does, which Windows XP
// lacks: both must agree.
TEST(StringTest, SameTextAgreesWithTheSystemsOrdinalComparison) {
    using TCompareStringOrdinal = int(WINAPI*)(LPCWCH, int, LPCWCH, int, BOOL);
    // The function is looked up by name rather than linked, so the test program still loads where
    // kernel32 lacks it; the ASSERT below then stops the test.
    const auto compareOrdinal =
        LibraryFunction<TCompareStringOrdinal>(GetModuleHandleW(L"kernel32.dll"), "CompareStringOrdinal");
    ASSERT_NE(compareOrdinal, nullptr);
    const struct {
        std::wstring A, B;
        bool Same;
    } cases[] = {
        {L"", L"", true},
        {L"Setup.EXE", L"setup.exe", true},
        {L"Їжак і ґанок", L"ЇЖАК І ҐАНОК", true},      // Ukrainian letters
        {L"Straße", L"STRASSE", false},               // no expansion: one letter is one letter
        {L"İstanbul", L"istanbul", false},            // dotted capital I is not i
        {L"\u03A9", L"\u2126", false},                // Omega and the ohm sign stay apart
        {L"file\u00E9", L"FILE\u00C9", true},
        {L"co-op", L"coop", false},                   // no linguistic rules
        {std::wstring(L"a\0b", 3), std::wstring(L"A\0B", 3), true},
        {std::wstring(L"a\0b", 3), std::wstring(L"A\0C", 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameText(c.A, c.B), c.Same) << testing::PrintToString(c.A) << " " << testing::PrintToString(c.B);
        // Lengths are passed explicitly so that embedded null characters are compared too; TRUE
        // asks for case to be ignored.
        EXPECT_EQ(compareOrdinal(c.A.data(), static_cast<int>(c.A.size()), c.B.data(), static_cast<int>(c.B.size()),
                                 TRUE) == CSTR_EQUAL,
                  c.Same)
            << testing::PrintToString(c.A) << " by CompareStringOrdinal";
    }
}

// Items are split on commas or runs of blanks. Quotes keep blanks inside an item, and a doubled
// quote stands for one quote. An empty item between or after commas is kept, but empty text gives
// no items at all.
TEST(SplitCommaText, CommasBlanksAndQuotedItems) {
    const struct {
        const wchar_t* Text;
        std::vector<std::wstring> Items;
    } cases[] = {
        {L"TArm1Props, TArm2Props", {L"TArm1Props", L"TArm2Props"}},
        {L"  *.log   *.tmp ", {L"*.log", L"*.tmp"}},
        {L"*.log, \"cache file.tmp\"", {L"*.log", L"cache file.tmp"}},
        {L"\"say \"\"hi\"\"\",x", {L"say \"hi\"", L"x"}},
        {L"a,,b", {L"a", L"", L"b"}},
        {L"a,", {L"a", L""}},
        {L"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommaText(c.Text), c.Items) << testing::PrintToString(c.Text);
}

}  // namespace
