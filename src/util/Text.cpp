/*
 * String helpers over std::wstring, where "blank" means any character up to and including ' '.
 * SplitCommaText drives SkipBlanks and ReadQuoted, which advance a shared position. The conversion
 * and casing functions wrap the Win32 calls, and NewGuidString formats a COM GUID.
 */
#include "util/Text.h"

#include <windows.h>
#include <objbase.h>

#include "util/Exceptions.h"

namespace {

void SkipBlanks(const std::wstring& text, size_t& pos) {
    while (pos < text.size() && text[pos] <= L' ') ++pos;
}

// Expects pos on an opening quote and leaves it just past the closing one; an unclosed quote takes
// the rest of the text.
std::wstring ReadQuoted(const std::wstring& text, size_t& pos) {
    std::wstring item;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == L'"') {
            // For example, "a""b" gives a"b.
            if (pos + 1 < text.size() && text[pos + 1] == L'"') {
                item += L'"';  // a doubled quote stands for one
                ++pos;
            } else {
                ++pos;
                break;
            }
        } else {
            item += text[pos];
        }
    }
    return item;
}

}  // namespace

void TrimTrailingChar(std::wstring& text, wchar_t ch) {
    while (!text.empty() && text.back() == ch) text.pop_back();
}

std::wstring MultiReplace(std::wstring text, const std::vector<std::wstring>& oldPatterns,
                          const std::vector<std::wstring>& newPatterns) {
    Assert(oldPatterns.size() == newPatterns.size(), L"MultiReplace: pattern lists differ in length");
    for (size_t i = 0; i < oldPatterns.size(); ++i) {
        const std::wstring& pattern = oldPatterns[i];
        // find of an empty pattern returns from itself, so from would never advance and the loop
        // would not end.
        if (pattern.empty()) continue;  // an empty pattern occurs nowhere
        std::wstring result;
        size_t from = 0;
        // Scanning resumes after each match, so matches never overlap: "aaa" with "aa"→"b" gives
        // "ba".
        for (size_t found; (found = text.find(pattern, from)) != std::wstring::npos; from = found + pattern.size())
            result.append(text, from, found - from).append(newPatterns[i]);
        text = result.append(text, from);
    }
    return text;
}

std::wstring TrimText(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ') ++first;
    while (last > first && text[last - 1] <= L' ') --last;
    return text.substr(first, last - first);
}

// The invariant locale without linguistic casing maps every letter alike on every Windows version.
std::wstring UpperCaseOrdinal(const std::wstring& text) {
    // Uppercasing without linguistic casing maps one character to one, so the output has the
    // input's length; empty text stays empty.
    std::wstring upper(text.size(), L'\0');
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), static_cast<int>(text.size()), upper.data(),
                 static_cast<int>(upper.size()));
    return upper;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    // Differing lengths answer false without mapping either text.
    return a.size() == b.size() && UpperCaseOrdinal(a) == UpperCaseOrdinal(b);
}

std::string EncodeText(std::wstring_view text, unsigned codePage) {
    const int length = static_cast<int>(text.size());
    // The first call measures and the second fills; the explicit length means no terminating null
    // is written, and empty text gives an empty string.
    std::string bytes(WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

std::wstring DecodeText(std::string_view bytes, unsigned codePage) {
    const int length = static_cast<int>(bytes.size());
    std::wstring text(MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, text.data(), static_cast<int>(text.size()));
    return text;
}


std::wstring NewGuidString() {
    GUID guid;
    CheckHResult(CoCreateGuid(&guid));
    // 39 holds the 38 characters of the braced form (32 hex digits, 4 hyphens, 2 braces) plus the
    // null.
    wchar_t text[39];
    StringFromGUID2(guid, text, std::size(text));
    return text;
}

std::vector<std::wstring> SplitCommaText(const std::wstring& text) {
    std::vector<std::wstring> items;
    size_t pos = 0;
    SkipBlanks(text, pos);
    // Traced for `a, "b""c",,`: the items are a, b"c, an empty one between the final commas and an
    // empty one after the last comma. A blank alone also separates: "a b" gives a and b.
    while (pos < text.size()) {
        if (text[pos] == L'"') {
            items.push_back(ReadQuoted(text, pos));
        } else {
            const size_t start = pos;
            while (pos < text.size() && text[pos] > L' ' && text[pos] != L',') ++pos;
            items.push_back(text.substr(start, pos - start));
        }
        SkipBlanks(text, pos);
        if (pos < text.size() && text[pos] == L',') {
            // A final comma adds its empty item here, because the loop ends right after it.
            if (pos + 1 == text.size()) items.emplace_back();
            ++pos;
            SkipBlanks(text, pos);
        }
    }
    return items;
}
