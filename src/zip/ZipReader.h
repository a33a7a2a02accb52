// Reads ZIP archives: lists their entries and extracts them, to memory or to a folder, with
// traditional PKWARE decryption and a CRC check of every entry. Data is streamed through fixed
// buffers, so an archive or entry of any size never has to fit in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zip/CentralDirectory.h"

class TZipArchiveFile;

class TZipReader {
public:
    // Opens the archive and reads its directory; throws EZipError.
    explicit TZipReader(const std::wstring& archivePath);
    ~TZipReader();

    // The password of encrypted entries, as bytes in the ANSI code page.
    void SetPassword(std::string password);

    const std::wstring& ArchivePath() const;
    const std::vector<TZipEntry>& Entries() const { return FEntries; }
    // The entry of that name, compared like Windows file names (any letter case, "/" same as "\"),
    // or nullptr.
    const TZipEntry* Find(const std::wstring& name) const;
    // As Find, but a missing entry is an EZipError.
    const TZipEntry& Entry(const std::wstring& name) const;

    // Reads the entry's data through, decrypting, inflating and checking its size and CRC, and
    // keeps nothing; EZipError when the entry cannot be extracted.
    void TestEntry(const TZipEntry& entry) const;
    // Every extraction throws EZipError on failure and then leaves no partly written file.
    std::string ExtractToMemory(const TZipEntry& entry) const;
    // Writes the entry below destDir: at its stored path when keepFolders, else under its bare
    // file name. Creates missing folders, gives the file the entry's modification time, replaces
    // an existing (even read-only) file. Returns the path written; for a folder entry the folder
    // created, or an empty text when folders are not kept.
    std::wstring ExtractToFolder(const TZipEntry& entry, const std::wstring& destDir, bool keepFolders) const;
    // Extracts every entry as ExtractToFolder does. All names are checked first, so an archive
    // with an entry that would land outside destDir writes nothing. An entry that fails stops the
    // extraction; the files completed before it stay.
    void ExtractAll(const std::wstring& destDir, bool keepFolders) const;

private:
    class TFolderExtraction;

    std::unique_ptr<TZipArchiveFile> FArchive;
    std::vector<TZipEntry> FEntries;
    std::string FPassword;
};

// Extracts every entry of the archive directly into destDir (stored folders are not re-created)
// and returns destDir + "\" + the bare name of every file entry. Raises EZipError (the reason
// for the user) when the archive cannot be read or an entry cannot be extracted.
std::vector<std::wstring> UnzipFiles(const std::wstring& zipName, const std::wstring& password,
                                     const std::wstring& destDir);
