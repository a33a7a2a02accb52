#include "zip/CentralDirectory.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "util/Text.h"
#include "zip/ArchiveFile.h"
#include "zip/ZipErrors.h"
#include "zip/ZipFormat.h"

using namespace zip;

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

struct TDirectoryLocation {
    std::uint64_t Offset;
    std::uint64_t Size;
    std::uint64_t Count;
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

bool StartsWithLocalHeader(const TZipArchiveFile& archive) {
    char signature[4];
    if (archive.Size() < sizeof signature) return false;
    archive.ReadAt(0, signature, sizeof signature);
    return Get32(signature) == LocalHeaderSignature;
}

// The end-of-directory record closes the archive, followed only by a comment of the length it states.
std::uint64_t FindEndOfDirectory(const TZipArchiveFile& archive) {
    const auto tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(archive.Size(), EndOfDirectorySize + MaxCommentSize));
    std::vector<char> tail(tailSize);
    const std::uint64_t tailOffset = archive.Size() - tailSize;
    archive.ReadAt(tailOffset, tail.data(), tailSize);
    if (tailSize >= EndOfDirectorySize) {
        for (std::size_t pos = tailSize - EndOfDirectorySize + 1; pos-- > 0;) {
            const char* record = tail.data() + pos;
            if (Get32(record) == EndOfDirectorySignature && pos + EndOfDirectorySize + Get16(record + 20) == tailSize)
                return tailOffset + pos;
        }
    }
    // A file that begins like an archive but has no end lost it.
    if (StartsWithLocalHeader(archive)) throw ZipError::Truncated(archive.Path());
    throw ZipError::NotAZipArchive(archive.Path());
}

TDirectoryLocation LocateDirectory(const TZipArchiveFile& archive) {
    const std::uint64_t endOffset = FindEndOfDirectory(archive);
    char end[EndOfDirectorySize];
    archive.ReadAt(endOffset, end, sizeof end);
    TDirectoryLocation location{Get32(end + 16), Get32(end + 12), Get16(end + 10)};
    std::uint64_t directoryEnd = endOffset;

    // A Zip64 archive puts a locator just before the end record, pointing at the 64-bit end record.
    // A saturated size or offset says that the archive cannot be read without it.
    const bool needsZip64 = location.Size == 0xFFFFFFFF || location.Offset == 0xFFFFFFFF;
    bool zip64Found = false;
    if (endOffset >= Zip64LocatorSize + Zip64EndOfDirectorySize) {
        char locator[Zip64LocatorSize];
        archive.ReadAt(endOffset - Zip64LocatorSize, locator, sizeof locator);
        const std::uint64_t zip64Offset = Get64(locator + 8);
        char zip64End[Zip64EndOfDirectorySize];
        if (Get32(locator) == Zip64LocatorSignature && zip64Offset <= endOffset - Zip64LocatorSize - sizeof zip64End) {
            archive.ReadAt(zip64Offset, zip64End, sizeof zip64End);
            zip64Found = Get32(zip64End) == Zip64EndOfDirectorySignature;
        }
        if (zip64Found) {
            location = {Get64(zip64End + 48), Get64(zip64End + 40), Get64(zip64End + 32)};
            directoryEnd = zip64Offset;
        }
    }
    if (needsZip64 && !zip64Found) throw ZipError::Truncated(archive.Path());
    if (location.Offset > directoryEnd || location.Size > directoryEnd - location.Offset ||
        location.Count > location.Size / CentralHeaderSize)
        throw ZipError::Truncated(archive.Path());
    return location;
}

std::wstring DecodeName(const char* bytes, int size, bool utf8) {
    return DecodeText(std::string_view(bytes, size), utf8 ? CP_UTF8 : CP_ACP);
}

// Sizes and offsets that do not fit 32 bits are stored as 0xFFFFFFFF, with the real values in
// the Zip64 extra field, in this order and only for the fields that overflowed.
void ApplyZip64Extra(TZipEntry& entry, const char* extra, std::size_t size) {
    while (size >= 4) {
        const std::uint16_t id = Get16(extra);
        const std::size_t length = Get16(extra + 2);
        if (length > size - 4) return;
        if (id == Zip64ExtraId) {
            const char* field = extra + 4;
            std::size_t left = length;
            for (std::uint64_t* value : {&entry.UncompressedSize, &entry.CompressedSize, &entry.LocalHeaderOffset}) {
                if (*value != 0xFFFFFFFF || left < 8) continue;
                *value = Get64(field);
                field += 8;
                left -= 8;
            }
            return;
        }
        extra += 4 + length;
        size -= 4 + length;
    }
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
    const TDirectoryLocation location = LocateDirectory(archive);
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
        entry.Name = DecodeName(variable, static_cast<int>(nameSize), entry.Flags & FlagUtf8Name);
        ApplyZip64Extra(entry, variable + nameSize, extraSize);
        entries.push_back(std::move(entry));
    }
    return entries;
}
