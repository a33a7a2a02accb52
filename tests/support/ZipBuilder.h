// Builds ZIP archives for tests through the program's ZIP writer (zip/ZipWriter): stored or
// deflated entries, traditional PKWARE encryption, data descriptors, names as any tool writes them
// (raw bytes, UTF-8 flag, host system, extra fields), and deliberate damage (any entry name, a
// wrong CRC, a broken or cut deflate stream). Large entries are written by repeating a block, so
// the builder never holds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TZipBuilderEntry {
    std::string Name{};  // stored bytes, taken as they are
    std::string Content{};
    std::uint64_t Repeat = 1;  // the entry's data is Content repeated this many times
    std::uint16_t Method = 8;  // 8 deflates; any other method stores Content under that number
    std::string Password{};    // empty: not encrypted
    bool DataDescriptor = false;
    bool Utf8Name = false;
    std::uint16_t VersionMadeBy = 20;  // high byte the host system: 0 MS-DOS (Windows' own tools), 3 Unix
    std::string Extra{};               // extra fields of both headers, as stored
    std::uint16_t DosDate = 0x4E6F;      // 2019-03-15
    std::uint16_t DosTime = 0x528F;      // 10:20:30
    std::optional<std::uint32_t> Crc{};  // stored instead of the real CRC
    bool BreakDeflateStream = false;     // makes the first deflate block invalid
    bool CutDeflateStream = false;       // keeps only the first half of the deflated data
};

class TZipBuilder {
public:
    TZipBuilder& Add(TZipBuilderEntry entry);
    TZipBuilder& SetComment(std::string comment);
    // Writes the archive, entries in the order added.
    void Save(const std::wstring& path) const;

private:
    std::vector<TZipBuilderEntry> FEntries;
    std::string FComment;
};
