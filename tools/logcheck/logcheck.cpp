// Reads a run's XML log with the program's own XML reader, as the kill test asks of a log that a
// killed run left (scripts/run-killtest.sh).
// Usage: logcheck LOG_FILE
// Prints "parses, <n> entries" (the elements of the document, its root "Main" among them) and
// exits 0; prints why and exits 1 when the file cannot be read, is not UTF-8 throughout, is no
// well-formed document or has another root.
#include <windows.h>

#include <cstdio>
#include <string>

#include "config/XmlDom.h"
#include "util/Exceptions.h"

namespace {

void Print(const std::wstring& line) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    std::printf("%s\n", bytes.c_str());
}

std::string ReadBytes(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) RaiseLastOSError(L"Cannot open " + path);
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// The text of UTF-8 bytes; a byte sequence that is not UTF-8 (a write torn inside a letter) fails.
std::wstring DecodeUtf8Strictly(const std::string& bytes) {
    if (bytes.empty()) return {};
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (size == 0) throw Exception(L"the file is not UTF-8 throughout");
    std::wstring text(size, L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), length, text.data(), size);
    return text;
}

size_t CountElements(const TXmlNode& node) {
    size_t count = node.IsElement() ? 1 : 0;
    for (const TXmlNode& child : node.ChildNodes()) count += CountElements(child);
    return count;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        Print(L"Usage: logcheck LOG_FILE");
        return 2;
    }
    CoInitialize(nullptr);
    int result = 1;
    try {
        const TXmlDocument document(DecodeUtf8Strictly(ReadBytes(argv[1])));
        const TXmlNode root = document.DocumentElement();
        if (!root || root.NodeName() != L"Main") throw Exception(L"the document's root is not Main");
        Print(L"parses, " + std::to_wstring(CountElements(root)) + L" entries");
        result = 0;
    } catch (const Exception& error) {
        Print(L"does not parse: " + error.Message());
    }
    CoUninitialize();
    return result;
}
