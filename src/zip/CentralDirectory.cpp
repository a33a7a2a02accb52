#include "zip/CentralDirectory.h"

#include <windows.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "util/Text.h"
#include "zip/ArchiveFile.h"
#include "zip/ZipErrors.h"
#include "zip/ZipFormat.h"

using namespace zip;

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Where the directory really lies. Offsets in the archive count from its first local header;
// a self-extractor's stub or other bytes put in front of it shift them all by PrefixSize.
struct TDirectoryLocation {
    std::uint64_t Offset;
    std::uint64_t Size;
    std::uint64_t Count;
    std::uint64_t PrefixSize;
};

// Hands out the records of a byte range of the archive front to back, reading it in large
// pieces. A record pointer stays valid until the next Take.
class TRecordReader {
public:
    TRecordReader(const TZipArchiveFile& archive, std::uint64_t offset, std::uint64_t end)
        : FArchive(archive), FNext(offset), FEnd(end), FBuffer(64 * 1024) {}

    const char* Take(std::size_t size) {
        if (FStop - FStart < size) Refill(size);
        const char* record = FBuffer.data() + FStart;
        FStart += size;
        return record;
    }

private:
    void Refill(std::size_t size) {
        std::memmove(FBuffer.data(), FBuffer.data() + FStart, FStop - FStart);
        FStop -= FStart;
        FStart = 0;
        if (FBuffer.size() < size) FBuffer.resize(size);
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(FBuffer.size() - FStop, FEnd - FNext));
        if (FStop + wanted < size) throw ZipError::Truncated(FArchive.Path());
        FArchive.ReadAt(FNext, FBuffer.data() + FStop, wanted);
        FNext += wanted;
        FStop += wanted;
    }

    const TZipArchiveFile& FArchive;
    std::uint64_t FNext;
    const std::uint64_t FEnd;
    std::vector<char> FBuffer;
    std::size_t FStart = 0;
    std::size_t FStop = 0;
};

bool HasSignatureAt(const TZipArchiveFile& archive, std::uint64_t offset, std::uint32_t signature) {
    char bytes[4];
    if (offset > archive.Size() || archive.Size() - offset < sizeof bytes) return false;
    archive.ReadAt(offset, bytes, sizeof bytes);
    return Get32(bytes) == signature;
}

// A Zip64 archive puts a locator just before the end record, pointing at the 64-bit end record.
// The locator's offset is shifted by a prefix like every other; the record then lies where it
// normally does, right before the locator.
std::optional<std::uint64_t> FindZip64End(const TZipArchiveFile& archive, std::uint64_t endOffset) {
    if (endOffset < Zip64LocatorSize + Zip64EndOfDirectorySize) return std::nullopt;
    const std::uint64_t locatorOffset = endOffset - Zip64LocatorSize;
    char locator[Zip64LocatorSize];
    archive.ReadAt(locatorOffset, locator, sizeof locator);
    if (Get32(locator) != Zip64LocatorSignature) return std::nullopt;
    const std::uint64_t latest = locatorOffset - Zip64EndOfDirectorySize;
    for (const std::uint64_t offset : {Get64(locator + 8), latest})
        if (offset <= latest && HasSignatureAt(archive, offset, Zip64EndOfDirectorySignature)) return offset;
    return std::nullopt;
}

// The directory that the end record at endOffset describes, or nothing when that record does not
// describe one: the directory lies right before the end record (or the Zip64 end record), so
// its real offset is known whatever its recorded offset says.
std::optional<TDirectoryLocation> LocateDirectory(const TZipArchiveFile& archive, std::uint64_t endOffset) {
    char end[EndOfDirectorySize];
    archive.ReadAt(endOffset, end, sizeof end);
    std::uint64_t recordedOffset = Get32(end + 16), size = Get32(end + 12), count = Get16(end + 10);
    std::uint64_t directoryEnd = endOffset;
    // A saturated size or offset says that the archive cannot be read without the Zip64 records.
    const bool needsZip64 = size == 0xFFFFFFFF || recordedOffset == 0xFFFFFFFF;
    if (const std::optional<std::uint64_t> zip64Offset = FindZip64End(archive, endOffset)) {
        char zip64End[Zip64EndOfDirectorySize];
        archive.ReadAt(*zip64Offset, zip64End, sizeof zip64End);
        recordedOffset = Get64(zip64End + 48);
        size = Get64(zip64End + 40);
        count = Get64(zip64End + 32);
        directoryEnd = *zip64Offset;
    } else if (needsZip64) {
        return std::nullopt;
    }
    if (size > directoryEnd || count > size / CentralHeaderSize) return std::nullopt;
    const std::uint64_t offset = directoryEnd - size;
    // A directory recorded further on than it lies lost bytes before it.
    if (recordedOffset > offset) return std::nullopt;
    if (count > 0 && !HasSignatureAt(archive, offset, CentralHeaderSignature)) return std::nullopt;
    return TDirectoryLocation{offset, size, count, offset - recordedOffset};
}

bool StartsWithLocalHeader(const TZipArchiveFile& archive) { return HasSignatureAt(archive, 0, LocalHeaderSignature); }

// The end record lies within the last 64 KiB (the longest comment) and 22 bytes of the file;
// bytes may follow it and its comment. It is searched from the end backwards, and the first one
// that describes a directory wins. A record of an empty directory is taken only when none lists
// entries: the bytes of one may well turn up in a comment or in what follows the archive.
TDirectoryLocation FindDirectory(const TZipArchiveFile& archive) {
    const auto tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(archive.Size(), EndOfDirectorySize + MaxCommentSize));
    std::vector<char> tail(tailSize);
    const std::uint64_t tailOffset = archive.Size() - tailSize;
    archive.ReadAt(tailOffset, tail.data(), tailSize);
    bool endRecordSeen = false;
    std::optional<TDirectoryLocation> emptyDirectory;
    if (tailSize >= EndOfDirectorySize) {
        for (std::size_t pos = tailSize - EndOfDirectorySize + 1; pos-- > 0;) {
            const char* record = tail.data() + pos;
            if (Get32(record) != EndOfDirectorySignature || pos + EndOfDirectorySize + Get16(record + 20) > tailSize)
                continue;
            endRecordSeen = true;
            const std::optional<TDirectoryLocation> location = LocateDirectory(archive, tailOffset + pos);
            if (location && location->Count > 0) return *location;
            if (location && !emptyDirectory) emptyDirectory = location;
        }
    }
    if (emptyDirectory) return *emptyDirectory;
    // A file that has an end record, or begins like an archive, is a damaged one.
    if (endRecordSeen || StartsWithLocalHeader(archive)) throw ZipError::Truncated(archive.Path());
    throw ZipError::NotAZipArchive(archive.Path());
}

// The data of the extra field with that id, or nothing.
std::optional<std::string_view> FindExtraField(std::string_view extra, std::uint16_t id) {
    while (extra.size() >= 4) {
        const std::size_t length = Get16(extra.data() + 2);
        if (length > extra.size() - 4) break;
        if (Get16(extra.data()) == id) return extra.substr(4, length);
        extra.remove_prefix(4 + length);
    }
    return std::nullopt;
}

// Sizes and offsets that do not fit 32 bits are stored as 0xFFFFFFFF, with the real values in
// the Zip64 extra field, in this order and only for the fields that overflowed.
void ApplyZip64Extra(TZipEntry& entry, std::string_view extra) {
    const std::optional<std::string_view> field = FindExtraField(extra, Zip64ExtraId);
    if (!field) return;
    std::string_view values = *field;
    for (std::uint64_t* value : {&entry.UncompressedSize, &entry.CompressedSize, &entry.LocalHeaderOffset}) {
        if (*value != 0xFFFFFFFF || values.size() < 8) continue;
        *value = Get64(values.data());
        values.remove_prefix(8);
    }
}

// Info-ZIP's Unicode Path field: version 1, the CRC-32 of the name it belongs to (a tool that
// renamed the entry without knowing the field leaves a stale one), then the name in UTF-8.
std::optional<std::string_view> UnicodePath(std::string_view name, std::string_view extra) {
    const std::optional<std::string_view> field = FindExtraField(extra, UnicodePathExtraId);
    if (!field || field->size() <= 5 || (*field)[0] != 1) return std::nullopt;
    const uLong nameCrc = crc32(0, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    if (Get32(field->data() + 1) != nameCrc) return std::nullopt;
    return field->substr(5);
}

bool IsUtf8(std::string_view bytes) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                               0) > 0;
}

// A name is UTF-8 when the entry says so. Otherwise it is what the tool that wrote it used:
// Windows' own tools write the OEM code page, those of other systems write UTF-8 without saying
// so. Text that is valid UTF-8 is hardly ever meant as OEM bytes, and plain ASCII reads the same
// either way.
std::wstring DecodeName(std::string_view name, std::string_view extra, std::uint16_t flags,
                        unsigned oemCodePage) {
    if (flags & FlagUtf8Name) return DecodeText(name, CP_UTF8);
    if (const std::optional<std::string_view> unicode = UnicodePath(name, extra)) return DecodeText(*unicode, CP_UTF8);
    return DecodeText(name, IsUtf8(name) ? CP_UTF8 : oemCodePage);
}

}  // namespace

bool TZipEntry::IsEncrypted() const { return Flags & FlagEncrypted; }

bool TZipEntry::IsFolder() const { return !Name.empty() && IsSeparator(Name.back()); }

std::wstring TZipEntry::FolderName() const {
    const auto separator = std::find_if(Name.rbegin(), Name.rend(), IsSeparator);
    std::wstring folder(Name.begin(), separator == Name.rend() ? Name.begin() : separator.base() - 1);
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    return folder;
}

std::wstring TZipEntry::FileName() const {
    const auto separator = std::find_if(Name.rbegin(), Name.rend(), IsSeparator);
    return std::wstring(separator.base(), Name.end());
}

std::vector<TZipEntry> ReadZipDirectory(const TZipArchiveFile& archive) {
    const TDirectoryLocation location = FindDirectory(archive);
    const unsigned oemCodePage = GetOEMCP();
    std::vector<TZipEntry> entries;
    entries.reserve(static_cast<std::size_t>(location.Count));
    TRecordReader records(archive, location.Offset, location.Offset + location.Size);
    for (std::uint64_t i = 0; i < location.Count; ++i) {
        const char* header = records.Take(CentralHeaderSize);
        if (Get32(header) != CentralHeaderSignature) throw ZipError::Truncated(archive.Path());
        TZipEntry entry;
        entry.Flags = Get16(header + 8);
        entry.Method = Get16(header + 10);
        entry.DosTime = Get16(header + 12);
        entry.DosDate = Get16(header + 14);
        entry.Crc32 = Get32(header + 16);
        entry.CompressedSize = Get32(header + 20);
        entry.UncompressedSize = Get32(header + 24);
        entry.LocalHeaderOffset = Get32(header + 42);
        const std::size_t nameSize = Get16(header + 28);
        const std::size_t extraSize = Get16(header + 30);
        const std::size_t commentSize = Get16(header + 32);

        const char* variable = records.Take(nameSize + extraSize + commentSize);
        const std::string_view name(variable, nameSize), extra(variable + nameSize, extraSize);
        entry.Name = DecodeName(name, extra, entry.Flags, oemCodePage);
        ApplyZip64Extra(entry, extra);
        entry.LocalHeaderOffset += location.PrefixSize;
        entries.push_back(std::move(entry));
    }
    return entries;
}
