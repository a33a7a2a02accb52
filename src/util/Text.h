// Text helpers the setup's parts share: placeholder expansion, trimming, comparison.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Removes every trailing ch from the end of text.
void TrimTrailingChar(std::wstring& text, wchar_t ch);

// Replaces every occurrence of oldPatterns[i] by newPatterns[i], case-sensitively, in list order;
// each step works on the whole result of the previous one, so a later pattern also matches text
// that an earlier replacement inserted. The lists must be of equal length.
std::wstring MultiReplace(std::wstring text, const std::vector<std::wstring>& oldPatterns,
                          const std::vector<std::wstring>& newPatterns);

// Removes blanks and control characters (everything up to and including ' ') from both ends.
std::wstring TrimText(const std::wstring& text);

// Text to bytes in a code page (CP_ACP, CP_UTF8, 1251, ...), and back.
std::string EncodeText(std::wstring_view text, unsigned codePage);
std::wstring DecodeText(std::string_view bytes, unsigned codePage);

// The text in upper case by the system's own table, the one that file names are compared with.
std::wstring UpperCaseOrdinal(const std::wstring& text);
// Splits a list written with commas and/or blanks: a quoted item runs to its closing quote (a
// doubled quote inside stands for one), and an empty place between two commas or after a final
// comma is an empty item.
std::vector<std::wstring> SplitCommaText(const std::wstring& text);

// Whether the texts are equal, ignoring letter case.
bool SameText(const std::wstring& a, const std::wstring& b);

// A new GUID in its braced upper-case form, e.g. "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}".
std::wstring NewGuidString();
