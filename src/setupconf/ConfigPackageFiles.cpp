/*
 * Prepares params.xml for the configuration package, then writes the package or reads it back.
 * StoredParamsBytes decides the encoding from a byte-order mark, the XML declaration and the bytes
 * themselves. It converts UTF-8 input and keeps windows-1251 bytes as they are. PackConfig parses
 * the result as a check and stores it as one encrypted member stamped with the local time.
 * UnpackConfig writes back what ReadConfigPackage returns.
 */
#include "setupconf/ConfigPackageFiles.h"

#include <windows.h>

#include <optional>

#include "config/ConfigController.h"
#include "config/XmlDom.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Text.h"
#include "zip/ZipWriter.h"

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

bool IsValidUtf8(std::string_view bytes) {
    // Empty input counts as valid. With MB_ERR_INVALID_CHARS, the sizing call returns 0 on any
    // invalid sequence.
    return bytes.empty() ||
           MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

bool IsAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Where the value of encoding="..." lies in the XML declaration at the start, if it names one.
struct TDeclaredEncoding {
    size_t Start = 0, Length = 0;
};

std::optional<TDeclaredEncoding> FindDeclaredEncoding(std::string_view document) {
    // Only a declaration at the very first byte counts, so the caller must strip a byte-order mark
    // first.
    if (!document.starts_with("<?xml")) return std::nullopt;
    const size_t end = document.find("?>");
    // When no "?>" follows, npos makes the whole document the search range.
    const std::string_view declaration = document.substr(0, end);
    const size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return std::nullopt;
    // Either kind of quote may open the value, and the closing quote must match it. For example,
    // encoding="UTF-8" in the declaration gives Start at the U and Length 5.
    const size_t quote = declaration.find_first_of("\"'", key);
    if (quote == std::string_view::npos) return std::nullopt;
    const size_t close = declaration.find(declaration[quote], quote + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return TDeclaredEncoding{quote + 1, close - quote - 1};
}

bool NamesUtf8(const std::wstring& name) { return SameText(name, L"UTF-8") || SameText(name, L"UTF8"); }
bool NamesWindows1251(const std::wstring& name) {
    return SameText(name, L"windows-1251") || SameText(name, L"cp1251") || SameText(name, L"x-cp1251");
}

std::string ConvertUtf8(std::string document) {
    if (!IsValidUtf8(document))
        throw EConvertError(L"Документ позначено як UTF-8, але його байти не є правильним UTF-8.");
    if (const auto declared = FindDeclaredEncoding(document);
        declared && NamesUtf8(DecodeText(document.substr(declared->Start, declared->Length), CP_UTF8)))
        document.replace(declared->Start, declared->Length, "windows-1251");
    return EncodeConfigText(DecodeText(document, CP_UTF8));
}

}  // namespace

std::string StoredParamsBytes(const std::string& document) {
    // Both UTF-16 byte-order marks are refused before any other test.
    if (document.starts_with("\xFF\xFE") || document.starts_with("\xFE\xFF"))
        throw EConvertError(L"Документ у UTF-16 не підтримується: збережіть його в UTF-8 або windows-1251.");
    // A document with the mark is converted without it, whatever its declaration says.
    if (document.starts_with(Utf8Mark)) return ConvertUtf8(document.substr(Utf8Mark.size()));
    std::wstring declared;
    if (const auto found = FindDeclaredEncoding(document))
        declared = DecodeText(document.substr(found->Start, found->Length), CP_ACP);
    if (NamesUtf8(declared)) return ConvertUtf8(document);
    // A document with no declaration, or with a windows-1251 name, goes on to the byte test.
    if (!declared.empty() && !NamesWindows1251(declared))
        throw EConvertError(L"Кодування документа \"" + declared +
                            L"\" не підтримується: потрібне UTF-8 або windows-1251.");
    // Valid UTF-8 with any byte of 0x80 or more is taken as UTF-8, even under a windows-1251
    // declaration. Pure ASCII is kept as it is, since it reads the same in both encodings.
    if (!IsAscii(document) && IsValidUtf8(document)) return ConvertUtf8(document);
    return document;
}

void PackConfig(const std::wstring& paramsFile, const std::wstring& packageFile) {
    std::string stored;
    try {
        // Conversion errors get the file name in front of their message.
        stored = StoredParamsBytes(ReadFileBytes(paramsFile));
    } catch (const EConvertError& error) {
        throw EConvertError(L"Файл \"" + paramsFile + L"\": " + error.Message());
    }
    // The program would refuse a document that is not well-formed: so does the package.
    try {
        // The document is parsed and discarded: only whether parsing raises matters.
        TXmlDocument document(DecodeConfigText(stored));
    } catch (const EAssertionFailed& error) {
        throw EAssertionFailed(L"Файл \"" + paramsFile + L"\" не є правильним XML-документом:\r\n" + error.Message());
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME local;
    WORD dosDate = 0, dosTime = 0;
    SystemTimeToFileTime(&now, &local);
    // Turns the local time into the DOS date and time that zip entries carry.
    FileTimeToDosDateTime(&local, &dosDate, &dosTime);
    // The member name is encoded in the ANSI code page, and its content is the converted bytes.
    TZipWriter package(packageFile);
    package.Add({.Name = EncodeText(ConfigParamsMember(), CP_ACP),
                 .Content = stored,
                 .Password = ConfigPackagePassword(),
                 .DosDate = dosDate,
                 .DosTime = dosTime});
    package.Finish();
}

void UnpackConfig(const std::wstring& packageFile, const std::wstring& paramsFile) {
    // Nothing is converted: the file gets the stored windows-1251 bytes.
    WriteFileBytes(paramsFile, ReadConfigPackage(packageFile));
}
