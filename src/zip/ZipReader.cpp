/*
 * Lists and extracts the entries of a ZIP archive on Windows. The reader opens the archive and
 * reads its central directory once. It then hands each entry to a TZipEntryDecoder, whose chunks
 * go to a string, to nothing, or to a TOutputFile. Before anything is written, CheckSafeName
 * rejects names that would leave the destination or that Windows would store differently.
 * TFolderExtraction keeps one decoder and a set of folders already made, so ExtractAll can reuse
 * them across entries.
 */
#include "zip/ZipReader.h"

#include <windows.h>

#include <algorithm>
#include <unordered_set>

#include "zip/ArchiveFile.h"
#include "zip/EntryDecoder.h"
#include "zip/ZipErrors.h"
#include "util/FileSystem.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"

namespace {

// Caps the up-front reserve in ExtractToMemory, so an overstated size field cannot cause a huge
// allocation before any data is read. The string still grows past this cap as data arrives.
constexpr std::size_t MaxMemoryReserve = 16 * 1024 * 1024;

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

std::wstring WithBackslashes(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// A backslash is added only when folder lacks a trailing separator, so "C:\out" and "C:\out\" both
// give "C:\out\a.txt". An empty folder yields the bare name.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    return IsSeparator(folder.back()) ? folder + name : folder + L'\\' + name;
}

// Windows drops trailing dots and blanks from a name, so ".. " or "..." may still mean "..".
bool IsParentReference(const std::wstring& part) {
    // The part must contain ".." and nothing but dots and blanks. So "..", ".. " and "..." match,
    // while ".", " ." and ". ." do not.
    return part.find(L"..") != std::wstring::npos && part.find_first_not_of(L". ") == std::wstring::npos;
}

// The names Windows keeps for devices, in every folder and with any extension ("aux.txt").
bool IsDeviceName(const std::wstring& part) {
    // The base is the text before the first dot, with trailing blanks cut. So "con .txt" and
    // "Com1.log" count as device names, while "COM0" and "COM10" do not.
    std::wstring base = part.substr(0, part.find(L'.'));
    TrimTrailingChar(base, L' ');
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"})
        if (SameText(base, device)) return true;
    return base.size() == 4 && (SameText(base.substr(0, 3), L"COM") || SameText(base.substr(0, 3), L"LPT")) &&
           base[3] >= L'1' && base[3] <= L'9';
}

// Whether Windows writes a file or folder of exactly this name: no control character or one that
// names cannot hold, no device, no dot or blank at the end (Windows drops them and writes another
// name than the one recorded).
bool IsWindowsName(const std::wstring& part) {
    if (part.empty()) return true;  // the end of a folder entry
    // Characters below a blank are control characters. Colon, slash and backslash are not tested
    // here, because CheckSafeName has already rejected colons and split the name at separators.
    const bool badCharacter =
        std::any_of(part.begin(), part.end(), [](wchar_t c) { return c < L' ' || wcschr(L"<>\"|?*", c); });
    return !badCharacter && part.back() != L'.' && part.back() != L' ' && !IsDeviceName(part);
}

// A name must stay below the destination folder: no root, no drive, no ".." step; and each of
// its steps must be a name Windows writes as it is.
void CheckSafeName(const std::wstring& archive, const TZipEntry& entry) {
    // For example, "a/../b" becomes "a\..\b", and its second part ".." makes it unsafe. Because a
    // part is tested for safety before Windows naming, a name that fails both checks reports
    // UnsafeName.
    const std::wstring name = WithBackslashes(entry.Name);
    bool safe = !name.empty() && name.front() != L'\\' && name.find(L':') == std::wstring::npos;
    bool windowsName = true;
    // The condition start <= size lets a trailing separator yield one final empty part, as in
    // "dir/", which IsWindowsName accepts.
    for (std::size_t start = 0; safe && windowsName && start <= name.size();) {
        const std::size_t end = std::min(name.find(L'\\', start), name.size());
        const std::wstring part = name.substr(start, end - start);
        safe = !IsParentReference(part);
        windowsName = IsWindowsName(part);
        start = end + 1;
    }
    if (!safe) throw ZipError::UnsafeName(archive, entry.Name);
    if (!windowsName) throw ZipError::InvalidName(archive, entry.Name);
}

// A file being extracted; it is deleted again unless it was completed.
class TOutputFile {
public:
    TOutputFile(const std::wstring& archive, std::wstring path) : FArchive(archive), FPath(std::move(path)) {
        FFile = Create();
        DWORD error = FFile ? ERROR_SUCCESS : GetLastError();
        // An installed file may be read-only; extraction replaces it all the same.
        if (error == ERROR_ACCESS_DENIED && ClearReadOnly()) {
            FFile = Create();
            // The error is read after the retry whether or not it succeeded. Only a null handle
            // leads to the throw, so a leftover code after a successful retry does no harm.
            error = GetLastError();
        }
        if (!FFile) throw ZipError::CannotCreateFile(FArchive, FPath, error);
    }

    // A handle still held here means Complete never ran, because a decode or a write threw. The
    // partial file is then closed and deleted.
    ~TOutputFile() {
        if (!FFile) return;
        FFile.Reset();
        DeleteFileW(FPath.c_str());
    }

    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Throwing leaves the handle held, so the destructor removes the partial file.
    void Write(const char* data, std::size_t size) {
        DWORD written = 0;
        if (!WriteFile(FFile.Get(), data, static_cast<DWORD>(size), &written, nullptr))
            throw ZipError::CannotWriteFile(FArchive, FPath, GetLastError());
    }

    // DOS times are local times. Closing is checked: it may be what reports a failed write.
    void Complete(std::uint16_t dosDate, std::uint16_t dosTime) {
        // The times are set before closing. A failed conversion or a failed SetFileTime is
        // ignored, and the file keeps the time it was written.
        FILETIME local, utc;
        if (DosDateTimeToFileTime(dosDate, dosTime, &local) && LocalFileTimeToFileTime(&local, &utc))
            SetFileTime(FFile.Get(), nullptr, nullptr, &utc);
        // Release takes the handle out before CloseHandle, so the destructor will not delete a
        // completed file. If closing fails, the file is deleted here instead.
        if (!CloseHandle(FFile.Release())) {
            const DWORD error = GetLastError();
            DeleteFileW(FPath.c_str());
            throw ZipError::CannotWriteFile(FArchive, FPath, error);
        }
    }

private:
    // Returns true only when the path is an existing read-only file, not a folder, and its
    // attribute was cleared. In every other case the first error is kept and there is no retry.
    bool ClearReadOnly() const {
        const DWORD attributes = GetFileAttributesW(FPath.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
               !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
               SetFileAttributesW(FPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }

    // Opens with share mode 0 and CREATE_ALWAYS, so the file is held exclusively and an existing
    // file is truncated and replaced.
    TUniqueFile Create() const {
        return TUniqueFile(CreateFileW(FPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    }

    // This is a reference, so the string passed in must outlive the TOutputFile.
    const std::wstring& FArchive;
    const std::wstring FPath;
    TUniqueFile FFile;
};

}  // namespace

// One extraction into a folder: shares the decoder's buffers between entries and remembers the
// folders already made, so that extracting many files costs no needless system calls.
class TZipReader::TFolderExtraction {
public:
    // The decoder is built here, once, with the reader's password, so SetPassword must be called
    // before the extraction is created.
    TFolderExtraction(const TZipReader& reader, const std::wstring& destDir, bool keepFolders)
        : FArchive(*reader.FArchive),
          FDecoder(FArchive, reader.FPassword),
          FDestDir(destDir),
          FKeepFolders(keepFolders) {}

    // The name is checked again here because ExtractToFolder calls Extract directly, without
    // ExtractAll's first pass. A folder entry only creates its folder when keepFolders is set. A
    // file entry goes under its stored folder, or directly into FDestDir otherwise.
    std::wstring Extract(const TZipEntry& entry) {
        CheckSafeName(FArchive.Path(), entry);
        if (entry.IsFolder()) {
            if (!FKeepFolders) return {};
            const std::wstring folder = JoinPath(FDestDir, entry.FolderName());
            EnsureFolder(folder);
            return folder;
        }
        const std::wstring folder = FKeepFolders ? JoinPath(FDestDir, entry.FolderName()) : FDestDir;
        const std::wstring path = JoinPath(folder, entry.FileName());
        // The file's folder is made first, so its parent exists when CreateFileW runs.
        EnsureFolder(folder);
        TOutputFile file(FArchive.Path(), path);
        FDecoder.Decode(entry, [&file](const char* data, std::size_t size) { file.Write(data, size); });
        // Complete runs only after Decode returns without throwing. If Decode throws, TOutputFile
        // deletes the partial file as it leaves scope.
        file.Complete(entry.DosDate, entry.DosTime);
        return path;
    }

private:
    // Tries to create the folder first and recurses into the parent only on ERROR_PATH_NOT_FOUND.
    // For example, "D:\out\a\b" with only "D:\out" present fails once, creates "D:\out\a", then
    // retries. Any error is accepted when DirectoryExists reports the folder present, as with
    // ERROR_ALREADY_EXISTS. A separator at index 0 ends the recursion.
    void EnsureFolder(const std::wstring& folder) {
        if (folder.empty() || FExistingFolders.count(folder)) return;
        DWORD error = CreateDirectoryW(folder.c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
        if (error == ERROR_PATH_NOT_FOUND) {
            const std::size_t separator = folder.find_last_of(L"\\/");
            if (separator != std::wstring::npos && separator > 0) {
                EnsureFolder(folder.substr(0, separator));
                error = CreateDirectoryW(folder.c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
            }
        }
        if (error != ERROR_SUCCESS && !DirectoryExists(folder))
            throw ZipError::CannotCreateFolder(FArchive.Path(), folder, error);
        FExistingFolders.insert(folder);
    }

    const TZipArchiveFile& FArchive;
    TZipEntryDecoder FDecoder;
    const std::wstring FDestDir;
    const bool FKeepFolders;
    // Holds paths as JoinPath built them, compared exactly. A folder reached under another
    // spelling is simply created again, which the DirectoryExists check tolerates.
    std::unordered_set<std::wstring> FExistingFolders;
};

// FEntries is read through *FArchive, so FArchive must stay declared before FEntries.
TZipReader::TZipReader(const std::wstring& archivePath)
    : FArchive(std::make_unique<TZipArchiveFile>(archivePath)), FEntries(ReadZipDirectory(*FArchive)) {}

TZipReader::~TZipReader() = default;

void TZipReader::SetPassword(std::string password) { FPassword = std::move(password); }

const std::wstring& TZipReader::ArchivePath() const { return FArchive->Path(); }

// A linear scan that returns the first match, so the earlier entry wins among names that differ
// only in case or separator.
const TZipEntry* TZipReader::Find(const std::wstring& name) const {
    const std::wstring wanted = WithBackslashes(name);
    for (const TZipEntry& entry : FEntries) {
        if (SameText(WithBackslashes(entry.Name), wanted)) return &entry;
    }
    return nullptr;
}

const TZipEntry& TZipReader::Entry(const std::wstring& name) const {
    const TZipEntry* entry = Find(name);
    if (!entry) throw ZipError::EntryNotFound(ArchivePath(), name);
    return *entry;
}

std::string TZipReader::ExtractToMemory(const TZipEntry& entry) const {
    std::string content;
    // A 100 MB entry reserves only 16 MiB, while a 2 KB entry reserves exactly 2 KB.
    content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(entry.UncompressedSize, MaxMemoryReserve)));
    // Each call builds a fresh decoder, so these calls share no buffers. ExtractAll keeps one
    // decoder for every entry.
    TZipEntryDecoder decoder(*FArchive, FPassword);
    decoder.Decode(entry, [&content](const char* data, std::size_t size) { content.append(data, size); });
    return content;
}

void TZipReader::TestEntry(const TZipEntry& entry) const {
    TZipEntryDecoder decoder(*FArchive, FPassword);
    decoder.Decode(entry, [](const char*, std::size_t) {});
}

std::wstring TZipReader::ExtractToFolder(const TZipEntry& entry, const std::wstring& destDir, bool keepFolders) const {
    // The folder cache and the decoder last for this one entry only.
    return TFolderExtraction(*this, destDir, keepFolders).Extract(entry);
}

void TZipReader::ExtractAll(const std::wstring& destDir, bool keepFolders) const {
    // This pass runs before any folder or file is made. The name checks do not depend on destDir.
    for (const TZipEntry& entry : FEntries) CheckSafeName(ArchivePath(), entry);
    TFolderExtraction extraction(*this, destDir, keepFolders);
    for (const TZipEntry& entry : FEntries) extraction.Extract(entry);
}

std::vector<std::wstring> UnzipFiles(const std::wstring& zipName, const std::wstring& password,
                                     const std::wstring& destDir) {
    TZipReader archive(zipName);
    // The wide password is encoded in the ANSI code page, which gives the bytes SetPassword
    // expects.
    archive.SetPassword(EncodeText(password, CP_ACP));
    std::vector<std::wstring> files;
    // The list is built from names alone, before extraction, so it gives the paths ExtractAll
    // writes when keepFolders is false.
    for (const TZipEntry& entry : archive.Entries())
        if (!entry.IsFolder()) files.push_back(IncludeTrailingBackslash(destDir) + entry.FileName());
    archive.ExtractAll(destDir, false);
    return files;
}
