// Paths, files and folders: the program's own file and folder, path parts, existence, folder
// creation and deletion, free space, the temporary folder and plain text files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The full path of the running program's file.
std::wstring ProgramFileName();
// The folder of the running program, with a trailing separator.
std::wstring GetSetupDir();
// Folder part of a path, without the trailing separator.
std::wstring ExtractFileDir(const std::wstring& path);
// The parent of a folder given with a trailing separator, with its own trailing separator; "" above
// a root ("C:\\x\\" gives "C:\\", "C:\\" gives "").
std::wstring ParentFolder(const std::wstring& folder);
// Name part of a path: everything after the last separator.
std::wstring ExtractFileName(const std::wstring& path);
// Drive part of a path: "C:" of "C:\dir", "\\server\share" of "\\server\share\dir"; empty without one.
std::wstring ExtractFileDrive(const std::wstring& path);
// Whether a name (one part of a path) holds only characters a file or folder name may hold: none
// below 32 and none of < > : " / \ | ? *.
bool HasValidNameCharacters(const std::wstring& name);
// The path with exactly one trailing separator.
std::wstring IncludeTrailingBackslash(const std::wstring& path);
// The short (8.3) form of an existing path; the path itself when the system gives none.
std::wstring GetShortPath(const std::wstring& path);
// Whether the path names an existing file (not a folder), or an existing folder.
bool FileExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
// Creates the folder and every missing parent; false when it cannot be created.
bool ForceDirectories(const std::wstring& path);
// Whether the path names a folder that DeleteFolderTree may delete: a full path below the root of
// its drive or share (C:\dir, \\server\share\dir). Refused are an empty or relative path, one
// relative to a drive's current folder (C:dir) or to the current drive (\dir), and a root (C:\ or
// C: or \\server\share, also when reached through "..").
bool IsDeletableFolderPath(const std::wstring& path);
// Whether the path is full and spelled as the system spells it: no "." or ".." step, no "/" or
// doubled separator, no "\\?\" or "\\.\" prefix, no blanks or dots ending a step (letter case aside).
bool IsPlainFullPath(const std::wstring& path);
// Deletes the folder with everything in it through the shell (to the recycle bin where it can);
// false, with nothing touched, when IsDeletableFolderPath refuses the path, when the folder does
// not exist or when the shell reports a failure.
bool DeleteFolderTree(const std::wstring& path);
// Whether the folder holds nothing but names that begin with "." (hidden and system entries
// are not looked at). A missing folder counts as empty.
bool IsFolderEmpty(const std::wstring& path);

// Free bytes available to the caller on the volume of the path, shifted right by shift bits
// (20: megabytes); 0 when the path is empty or the volume cannot be queried.
std::uint64_t GetFreeDiskSpace(const std::wstring& path, int shift);
// The TEMP environment variable with or without its trailing separator.
std::wstring GetTempFolder(bool withSeparator);

// Writes the lines, each ended by CR LF, as text in the code page (0: ANSI), replacing the file
// and creating its folders. Raises EOSError when the file cannot be written.
void SaveLinesToFile(const std::wstring& path, const std::vector<std::wstring>& lines, unsigned codePage = 0);
// SaveLinesToFile of the single line text.
void SaveTextToFile(const std::wstring& path, const std::wstring& text, unsigned codePage = 0);
// The whole content of a text file: UTF-8 or UTF-16 after their byte-order marks, otherwise in the
// ANSI code page; nothing when it cannot be read.
std::optional<std::wstring> ReadTextFile(const std::wstring& path);

// The file's bytes as they are; EOSError naming the file when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);
// Writes the bytes as they are, replacing the file; EOSError naming the file when it cannot.
void WriteFileBytes(const std::wstring& path, const std::string& bytes);

// A temporary file, deleted with the object.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::wstring path) : FPath(std::move(path)) {}
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    const std::wstring& Path() const { return FPath; }

private:
    std::wstring FPath;
};
