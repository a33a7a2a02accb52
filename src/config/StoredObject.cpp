/*
 * Each stored object lists its named properties, each with a setter from text to field and a note
 * on what a valid text is. ReadProperties then fetches each property's text from the reader and
 * converts it through that setter. When no check receives problems, a conversion error is
 * rethrown, and an enumeration or set error becomes an assertion naming the property. StrToInt and
 * StrToOperationsTypeSet are the conversions used for integers and type sets.
 */
#include "config/StoredObject.h"

#include <cwctype>

#include "config/ConfigProblems.h"
#include "util/Text.h"

namespace {

const wchar_t* const IntegerExpected = L"потрібне ціле число";

}  // namespace

void TPublishedProperties::String(const wchar_t* name, std::wstring& field) {
    // The setter keeps a reference to field, so the list must not outlive the object;
    // ReadProperties uses it only within its own call.
    FItems.push_back({name, [&field](const std::wstring& text) { field = text; }});
}

void TPublishedProperties::String(const wchar_t* name, std::function<void(const std::wstring&)> setter) {
    FItems.push_back({name, std::move(setter)});
}

void TPublishedProperties::Integer(const wchar_t* name, int& field) {
    // An empty or malformed text makes StrToInt throw EConvertError, which ReadProperties catches.
    FItems.push_back({name, [&field](const std::wstring& text) { field = StrToInt(text); }, IntegerExpected});
}

void TPublishedProperties::Boolean(const wchar_t* name, bool& field) {
    // The ordinal among BooleanNames decides: index 0 gives false and any other index gives true.
    FItems.push_back({name, [&field](const std::wstring& text) { field = EnumerationValue(text, BooleanNames()) != 0; },
                      OneOf(BooleanNames())});
}

void TPublishedProperties::Set(const wchar_t* name, TOperationsTypeSet& field) {
    FItems.push_back({name, [&field](const std::wstring& text) { field = StrToOperationsTypeSet(text); },
                      L"потрібні назви типів операцій (" + OperationTypeNames().front() + L" … " + OperationTypeNames().back() +
                          L") через кому або пропуск, можна в квадратних дужках"});
}

// Joins the names with ", ", e.g. names a, b, c give "потрібне одне зі значень a, b, c".
std::wstring TPublishedProperties::OneOf(const TEnumNames& names) {
    std::wstring list;
    for (const std::wstring& name : names) list += (list.empty() ? L"" : L", ") + name;
    return L"потрібне одне зі значень " + list;
}

int TPublishedProperties::EnumerationValue(const std::wstring& text, const TEnumNames& names) {
    for (size_t i = 0; i < names.size(); ++i)
        if (SameText(text, names[i])) return static_cast<int>(i);
    // No match, an empty text included, raises EPropertyError.
    throw EPropertyError(L"'" + text + L"' is not a valid value");
}

int StrToInt(const std::wstring& text) {
    const auto invalid = [&text] { return EConvertError(L"'" + text + L"' is not a valid integer value"); };
    size_t pos = 0;
    bool negative = false;
    // Only one leading sign is taken; "+-5" fails on the second sign as a non-digit.
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) negative = text[pos++] == L'-';
    int base = 10;
    if (pos < text.size() && text[pos] == L'$') {
        base = 16;
        ++pos;
    } else if (text.compare(pos, 2, L"0x") == 0 || text.compare(pos, 2, L"0X") == 0) {
        base = 16;
        pos += 2;
    }
    // A text that is empty or holds only a sign or prefix, such as "-" or "$", has no digits and
    // is rejected.
    if (pos == text.size()) throw invalid();
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        const wchar_t c = static_cast<wchar_t>(std::towlower(text[pos]));
        int digit;
        if (c >= L'0' && c <= L'9') digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f') digit = c - L'a' + 10;
        else throw invalid();
        value = value * base + digit;
        // The limit lets the running value reach 2^31, so "-2147483648" can pass. Stopping at once
        // also keeps value * base far from overflowing long long.
        if (value > 0x80000000LL) throw invalid();
    }
    if (negative) value = -value;
    // "2147483648" reaches 0x80000000 and fails here because it is positive; with a minus sign it
    // becomes -0x80000000 and fits in int.
    if (value > 0x7FFFFFFFLL) throw invalid();
    return static_cast<int>(value);
}

TOperationsTypeSet StrToOperationsTypeSet(const std::wstring& text) {
    std::wstring body = TrimText(text);
    // The brackets are optional, but an opening one needs a closing one: "[" alone throws and "[]"
    // gives the empty set. A lone closing bracket stays on the last name and makes that name
    // unknown.
    if (!body.empty() && body.front() == L'[') {
        if (body.back() != L']') throw EPropertyError(L"'" + text + L"' is not a valid set");
        body = body.substr(1, body.size() - 2);
    }
    TOperationsTypeSet set;
    size_t pos = 0;
    while (pos < body.size()) {
        // Commas and any character at or below a blank separate names, so "otDatabase,,otVideo1"
        // and "otDatabase otVideo1" both give two members.
        if (body[pos] == L',' || body[pos] <= L' ') {
            ++pos;
            continue;
        }
        size_t end = pos;
        while (end < body.size() && body[end] != L',' && body[end] > L' ') ++end;
        set.Include(static_cast<TOperationType>(
            TPublishedProperties::EnumerationValue(body.substr(pos, end - pos), OperationTypeNames())));
        pos = end;
    }
    return set;
}

bool TXMLStoredObject::ReportValueProblem(const IXMLFilesDataFiller& reader,
                                          const TPublishedProperties::TProperty& property, const std::wstring& text) {
    // An empty text is reported as missing and any other text as invalid, each followed by the
    // property's Expected note.
    const std::wstring expected = property.Expected + L".";
    return ReportConfigProblem(reader.GetNode(), property.Name,
                               text.empty() ? L"значення не задано; " + expected
                                            : L"значення \"" + text + L"\" неприпустиме; " + expected);
}

void TXMLStoredObject::ReadProperties(const IXMLFilesDataFiller& reader) {
    TPublishedProperties properties;
    DescribeProperties(properties);
    for (const auto& property : properties.Items()) {
        // A missing value arrives as empty text: a string property is cleared, while an integer,
        // boolean or enumeration property fails conversion.
        const std::wstring text = reader.ReadValue(property.Name);
        try {
            property.Assign(text);
        } catch (const EPropertyError&) {
            // An EPropertyError turns into an assertion naming class.property, whereas an
            // EConvertError is rethrown unchanged.
            if (!ReportValueProblem(reader, property, text))
                throw EAssertionFailed(L"Property " + std::wstring(ClassName()) + L"." + property.Name);
        } catch (const EConvertError&) {
            if (!ReportValueProblem(reader, property, text)) throw;
        }
    }
}
