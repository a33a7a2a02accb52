/*
 * Wraps Win32 path, file and folder calls in string-based helpers. Path parts are cut out by plain
 * string search. The deletion guard instead resolves the path with GetFullPathNameW and measures
 * its root with RootLength, so that DeleteFolderTree refuses any path that resolves to a drive or
 * share root. Text files pass through EncodeText and DecodeText. Open handles are held in
 * TUniqueFile and TUniqueFindHandle objects, and read or write failures either return nothing or
 * throw EOSError with the path as context.
 */
#include "util/FileSystem.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>

#include "util/Exceptions.h"
#include "util/SystemFacts.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"

namespace {

bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The length of the root of a full path: 3 for C:\dir, that of \\server\share for a path below it;
// 0 for a path that is not full: relative, relative to a drive's current folder (C:dir) or to
// the current drive (\dir).
size_t RootLength(const std::wstring& path) {
    // "C:\dir" gives 3 here. "C:dir" fails the separator test and then also fails the UNC test
    // below, so it gives 0.
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsPathSeparator(path[2])) return 3;
    if (path.size() < 2 || !IsPathSeparator(path[0]) || !IsPathSeparator(path[1])) return 0;
    const auto separatorFrom = [&](size_t start) {
        return std::find_if(path.begin() + start, path.end(), IsPathSeparator) - path.begin();
    };
    const size_t serverEnd = separatorFrom(2);
    if (serverEnd == 2 || serverEnd + 1 >= path.size()) return 0;
    const size_t shareEnd = separatorFrom(serverEnd + 1);
    // shareEnd equal to serverEnd + 1 means an empty share name, as in \\srv\\dir, and that is not
    // counted as a root.
    return shareEnd > serverEnd + 1 ? shareEnd : 0;
}

// The path with "." and ".." steps resolved and backslashes as separators; empty when the system
// gives none.
std::wstring FullPath(const std::wstring& path) {
    // The first call, with no buffer, returns the size needed including the terminator. The second
    // call returns the length without it, so any result not below size is treated as a failure.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return {};
    full.resize(length);
    return full;
}

// The folder that DeleteFolderTree may delete for the path: its full form without trailing
// separators, or nothing when the path is not full or names a drive or share root.
std::optional<std::wstring> DeletableFolder(const std::wstring& path) {
    // The raw path is checked before GetFullPathNameW can resolve a relative form against the
    // current folder. The resolved path is then checked again, so "C:\dir\.." becomes "C:\", is
    // trimmed to "C:" (size 2, not above the root length 3) and is refused.
    if (RootLength(path) == 0) return std::nullopt;
    std::wstring folder = FullPath(path);
    const size_t rootLength = RootLength(folder);
    while (!folder.empty() && IsPathSeparator(folder.back())) folder.pop_back();
    // rootLength is taken from the resolved text before the trailing separators are removed. A
    // folder no longer than its root, such as C: or \\srv\share, is refused.
    if (rootLength == 0 || folder.size() <= rootLength) return std::nullopt;
    return folder;
}

}  // namespace

// Both kinds of separator count: "dir\file" gives "dir", "C:\file" gives "C:", and a bare name
// gives "".
std::wstring ExtractFileDir(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring ParentFolder(const std::wstring& folder) {
    if (folder.size() < 2) return {};
    // The search starts one character before the end, so the folder's own trailing separator is
    // skipped: "C:\x\" searches from index 3 and finds index 2. Only backslashes are looked for.
    const size_t separator = folder.find_last_of(L'\\', folder.size() - 2);
    return separator == std::wstring::npos ? std::wstring() : folder.substr(0, separator + 1);
}

std::wstring ExtractFileName(const std::wstring& path) {
    // The colon also counts, so "C:name" gives "name".
    return path.substr(path.find_last_of(L"\\/:") + 1);  // npos + 1 == 0: no separator
}

std::wstring ExtractFileDrive(const std::wstring& path) {
    // Any path with a colon as its second character gives its first two characters, "C:dir"
    // included.
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
    if (path.rfind(L"\\\\", 0) != 0) return {};
    // Server and share: up to the separator after the share's name.
    const size_t shareStart = path.find(L'\\', 2);
    // A path such as \\srv with no separator after the server name is returned whole.
    if (shareStart == std::wstring::npos) return path;
    // For \\srv\share\dir the next separator is at 11, giving \\srv\share; when no separator
    // follows the share name, substr with npos keeps the whole path.
    return path.substr(0, path.find(L'\\', shareStart + 1));
}

bool HasValidNameCharacters(const std::wstring& name) {
    // The test c < 32 also rejects NUL and every other control character.
    constexpr std::wstring_view reserved = L"<>:\"/\\|?*";
    return std::none_of(name.begin(), name.end(),
                        [&](wchar_t c) { return c < 32 || reserved.find(c) != std::wstring_view::npos; });
}

std::wstring IncludeTrailingBackslash(const std::wstring& path) {
    // Only a backslash counts as trailing, so "C:\dir/" gains a backslash and an empty path
    // becomes "\".
    return !path.empty() && path.back() == L'\\' ? path : path + L'\\';
}

std::wstring ProgramFileName() {
    std::wstring path(MAX_PATH, L'\0');
    // When the name does not fit, GetModuleFileNameW truncates it and returns the buffer size. A
    // length equal to the size therefore doubles the buffer and tries again; a smaller length is
    // the full name.
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring GetSetupDir() {
    return IncludeTrailingBackslash(ExtractFileDir(ProgramFileName()));
}

std::wstring GetShortPath(const std::wstring& path) {
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    // If either call fails, the input comes back unchanged, so the caller still gets a path it can
    // use.
    if (size == 0) return path;
    std::wstring shortPath(size, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
    if (length == 0 || length >= size) return path;
    shortPath.resize(length);
    return shortPath;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ForceDirectories(const std::wstring& path) {
    std::wstring folder = path;
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    if (folder.empty()) return false;
    // Anything that already exists at the path ends the recursion: a folder gives true, a file
    // with that name gives false.
    if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return DirectoryExists(folder);
    const std::wstring parent = ExtractFileDir(folder);
    // Parents are created first, and the recursion stops at a drive such as "C:", which cannot be
    // created. ERROR_ALREADY_EXISTS counts as success, so a folder that appears between the check
    // and the call still counts as made.
    if (!parent.empty() && parent != folder && parent.back() != L':' && !ForceDirectories(parent)) return false;
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool IsDeletableFolderPath(const std::wstring& path) { return DeletableFolder(path).has_value(); }

bool IsPlainFullPath(const std::wstring& path) {
    return RootLength(path) != 0 && path.find(L"\\\\?\\") != 0 && path.find(L"\\\\.\\") != 0 && SameText(FullPath(path), path);
}

bool DeleteFolderTree(const std::wstring& path) {
    // The shell deletes nothing for a folder named with a trailing separator, yet reports success.
    const std::optional<std::wstring> folder = DeletableFolder(path);
    if (!folder || !DirectoryExists(*folder)) return false;
    const std::wstring from = *folder + L'\0';  // the shell wants a list ended by an empty name
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    // c_str() adds its own terminator after the embedded one, which gives the double null that
    // ends the list.
    operation.pFrom = from.c_str();
    // FOF_ALLOWUNDO sends the folder to the recycle bin where possible. FOF_NOCONFIRMATION and
    // FOF_SILENT keep the shell from asking questions or showing progress.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;
    // A zero return with fAnyOperationsAborted set still counts as failure.
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

bool IsFolderEmpty(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    const TUniqueFindHandle search(FindFirstFileW((IncludeTrailingBackslash(path) + L"*").c_str(), &entry));
    // A search that cannot start, as for a missing folder, counts as empty.
    if (!search) return true;
    bool empty = true;
    do {
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
        // The loop stops at the first visible name that does not begin with "."; the "." and ".."
        // entries leave empty true.
        empty = entry.cFileName[0] == L'.';
    } while (empty && FindNextFileW(search.Get(), &entry));
    return empty;
}

std::wstring GetTempFolder(bool withSeparator) {
    std::wstring path(MAX_PATH, L'\0');
    // When the buffer is too small, the call returns the size needed including the terminator; on
    // success it returns the length without it. So length > size selects the retry, and an unset
    // TEMP gives 0 and an empty result.
    DWORD length = GetEnvironmentVariableW(L"TEMP", path.data(), static_cast<DWORD>(path.size()));
    if (length > path.size()) {
        path.resize(length);
        length = GetEnvironmentVariableW(L"TEMP", path.data(), length);
    }
    path.resize(length);
    if (path.empty()) return path;
    if (withSeparator) return IncludeTrailingBackslash(path);
    // Only one trailing backslash is removed.
    if (path.back() == L'\\') path.pop_back();
    return path;
}

std::uint64_t GetFreeDiskSpace(const std::wstring& path, int shift) {
    // The free byte count from SystemFacts is shifted, so with shift 20, 5,000,000,000 free bytes
    // give 4768.
    return path.empty() ? 0 : SystemFacts().FreeDiskSpace(path) >> shift;
}

void SaveLinesToFile(const std::wstring& path, const std::vector<std::wstring>& lines, unsigned codePage) {
    std::wstring text;
    // Every line ends in CR LF, the last one included, so the single line from SaveTextToFile gets
    // one too.
    for (const std::wstring& line : lines) text.append(line).append(L"\r\n");
    const std::string bytes = EncodeText(text, codePage);
    const std::wstring folder = ExtractFileDir(path);
    if (!folder.empty()) ForceDirectories(folder);  // a folder that cannot be made fails the file's creation
    // With share mode 0 and CREATE_ALWAYS, the file is opened exclusively and created, or
    // truncated if it already exists.
    const TUniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) RaiseLastOSError(path);
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        RaiseLastOSError(path);
}

void SaveTextToFile(const std::wstring& path, const std::wstring& text, unsigned codePage) {
    SaveLinesToFile(path, {text}, codePage);
}

std::optional<std::wstring> ReadTextFile(const std::wstring& path) {
    // Write sharing lets the file be read while another program still has it open for writing.
    const TUniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size)) return std::nullopt;
    // The buffer is sized from the file size, filled in a single read, and trimmed to the bytes
    // actually read.
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return std::nullopt;
    bytes.resize(read);
    // Files written as Unicode say so with a byte-order mark, as Notepad writes them.
    constexpr std::string_view utf8Mark = "\xEF\xBB\xBF", utf16Mark = "\xFF\xFE";
    const std::string_view text = bytes;
    // The UTF-8 mark is dropped before decoding. UTF-16 units after the mark are copied as they
    // are, and an odd trailing byte is left out by the division.
    if (text.starts_with(utf8Mark)) return DecodeText(text.substr(utf8Mark.size()), CP_UTF8);
    if (text.starts_with(utf16Mark)) {
        const std::string_view units = text.substr(utf16Mark.size());
        return std::wstring(reinterpret_cast<const wchar_t*>(units.data()), units.size() / sizeof(wchar_t));
    }
    return DecodeText(bytes, CP_ACP);
}

std::string ReadFileBytes(const std::wstring& path) {
    const TUniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // Unlike ReadTextFile, a failure here throws EOSError naming the path, and only read sharing
    // is allowed.
    if (!file || !GetFileSizeEx(file.Get(), &size)) RaiseLastOSError(path);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) RaiseLastOSError(path);
    bytes.resize(read);
    return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    TUniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // The handle is closed through Release inside the condition, so a failing CloseHandle is also
    // raised as EOSError.
    if (!file || !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        !CloseHandle(file.Release()))
        RaiseLastOSError(path);
}

// The result of DeleteFileW is ignored, so a file that is already gone raises nothing from the
// destructor.
TTemporaryFile::~TTemporaryFile() { DeleteFileW(FPath.c_str()); }
