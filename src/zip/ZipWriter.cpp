/*
 * Writes a ZIP archive entry by entry. Add writes each local header and the entry's data at once,
 * and appends its central header to an in-memory directory. Finish then writes that directory, the
 * end record and the comment, and closes the file. Content is given as a block plus a repeat
 * count, which the CRC, deflate and stored paths each walk block by block. A writer destroyed
 * before Finish deletes its file.
 */
#include "zip/ZipWriter.h"

#include <windows.h>
#include <zlib.h>

#include <optional>

#include "zip/ZipCrypto.h"
#include "zip/ZipErrors.h"
#include "zip/ZipFormat.h"

using namespace zip;

namespace {

// Keeps only the low 16 bits, least significant byte first, so 0x1234 is written as 34 12.
void Put16(std::string& out, std::uint64_t value) {
    out += static_cast<char>(value);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint64_t value) {
    Put16(out, value);
    Put16(out, value >> 16);
}

}  // namespace

// Computes the CRC-32 of Content repeated Repeat times, fed to zlib one block at a time. A Repeat
// of 0 gives the CRC of no data, which is 0.
std::uint32_t ZipEntryCrc(const TZipWriterEntry& entry) {
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint64_t i = 0; i < entry.Repeat; ++i)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(entry.Content.data()), static_cast<uInt>(entry.Content.size()));
    return static_cast<std::uint32_t>(crc);
}

// The encryption header's filler only has to differ between archives, so the clock seeds it.
TZipWriter::TZipWriter(std::wstring path)
    : FPath(std::move(path)), FRandom(GetTickCount() ^ GetCurrentProcessId() << 16) {
    // CREATE_ALWAYS truncates an existing archive.
    FFile = TUniqueFile(
        CreateFileW(FPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!FFile) throw ZipError::CannotWriteArchive(FPath, GetLastError());
}

// Finish releases the handle, so a handle still held means the archive was not finished and its
// file is removed.
TZipWriter::~TZipWriter() {
    if (!FFile) return;
    FFile.Reset();
    DeleteFileW(FPath.c_str());
}

// FOffset counts every byte written, so before a local header it equals that header's offset.
void TZipWriter::Write(const std::string& bytes) {
    DWORD written = 0;
    if (!WriteFile(FFile.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw ZipError::CannotWriteArchive(FPath, GetLastError());
    FOffset += bytes.size();
}

std::string TZipWriter::Deflated(const TZipWriterEntry& entry) const {
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib header or trailer, which is how ZIP
    // stores deflated data.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string packed;
    char buffer[64 * 1024];
    // Drains output in 64 KiB pieces until deflate leaves room in the buffer. With Z_FINISH it
    // keeps looping until Z_STREAM_END, so all pending output is flushed.
    const auto pump = [&](int flush) {
        int result;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = deflate(&stream, flush);
            packed.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    };
    for (std::uint64_t i = 0; i < entry.Repeat; ++i) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entry.Content.data()));
        stream.avail_in = static_cast<uInt>(entry.Content.size());
        pump(Z_NO_FLUSH);
    }
    pump(Z_FINISH);
    deflateEnd(&stream);
    return packed;
}

std::uint32_t TZipWriter::HeaderCrc(const TZipWriterEntry& entry) const { return ZipEntryCrc(entry); }

void TZipWriter::Add(const TZipWriterEntry& entry) {
    const bool deflated = entry.Method == MethodDeflated;
    const bool encrypted = !entry.Password.empty();
    const std::string packed = deflated ? Deflated(entry) : std::string();
    // For example, a 1000-byte block repeated 3 times gives an uncompressed size of 3000.
    const std::uint64_t size = entry.Content.size() * entry.Repeat;
    // Encryption adds its 12-byte header to the stored size, so a 3000-byte stored entry is
    // recorded as 3012.
    const std::uint64_t packedSize = (deflated ? packed.size() : size) + (encrypted ? ZipCryptoHeaderSize : 0);
    // The limits are checked before anything is written or queued, so a refused entry leaves the
    // archive as it was. The name is widened byte by byte for the message.
    if (packedSize > 0xFFFFFFFE || size > 0xFFFFFFFE || FOffset > 0xFFFFFFFE)
        throw ZipError::TooLargeToWrite(FPath, std::wstring(entry.Name.begin(), entry.Name.end()));
    const std::uint32_t crc = HeaderCrc(entry);
    const std::uint16_t flags = (encrypted ? FlagEncrypted : 0) | (entry.DataDescriptor ? FlagDataDescriptor : 0) |
                                (entry.Utf8Name ? FlagUtf8Name : 0);

    // Fields shared by the local and the central header, from "version needed" to the name's length.
    std::string common;
    Put16(common, 20);
    Put16(common, flags);
    Put16(common, entry.Method);
    Put16(common, entry.DosTime);
    Put16(common, entry.DosDate);
    std::string sizes;
    Put32(sizes, crc);
    Put32(sizes, packedSize);
    Put32(sizes, size);

    std::string local;
    Put32(local, LocalHeaderSignature);
    // With a data descriptor, the local header carries zeros in place of the CRC and sizes. The
    // descriptor after the data and the central header carry the real values.
    local += common + (entry.DataDescriptor ? std::string(12, '\0') : sizes);
    Put16(local, entry.Name.size());
    Put16(local, entry.Extra.size());
    local += entry.Name + entry.Extra;

    std::string central;
    Put32(central, CentralHeaderSignature);
    Put16(central, entry.VersionMadeBy);
    central += common + sizes;
    Put16(central, entry.Name.size());
    Put16(central, entry.Extra.size());
    Put16(central, 0);  // comment length
    Put32(central, 0);  // disk number and internal attributes
    Put32(central, 0);  // external attributes
    // FOffset is read before Write(local) advances it, so the central header records the offset of
    // the local header.
    Put32(central, FOffset);
    central += entry.Name + entry.Extra;
    // The central header reaches the file only in Finish.
    FDirectory += central;
    ++FCount;

    Write(local);
    std::optional<TZipCrypto> crypto;
    // Every chunk goes through the same TZipCrypto, whose keys carry over. The header and then the
    // data therefore form one cipher stream.
    const auto writeData = [&](std::string bytes) {
        if (crypto) crypto->Encrypt(bytes.data(), bytes.size());
        Write(bytes);
    };
    if (encrypted) {
        crypto.emplace(entry.Password);
        std::string header;
        // Eleven filler bytes come from a linear congruential step on FRandom, each taking bits 16
        // to 23 of the state.
        for (std::size_t i = 0; i + 1 < ZipCryptoHeaderSize; ++i) {
            FRandom = FRandom * 1103515245 + 12345;
            header += static_cast<char>(FRandom >> 16);
        }
        // The last byte lets a reader reject a wrong password: the CRC's high byte, or with a data
        // descriptor (whose CRC comes after the data) the time's.
        header += static_cast<char>(entry.DataDescriptor ? entry.DosTime >> 8 : crc >> 24);
        writeData(header);
    }
    if (deflated) {
        writeData(packed);
    } else {
        for (std::uint64_t i = 0; i < entry.Repeat; ++i) writeData(entry.Content);
    }
    if (entry.DataDescriptor) {
        std::string descriptor;
        Put32(descriptor, DataDescriptorSignature);
        // Writes the signature followed by the CRC and sizes already built for the headers.
        Write(descriptor + sizes);
    }
}

// The directory starts at FOffset, the end of the last entry's data. Put16 and Put32 keep only the
// low bits of the counts and sizes. Releasing the handle stops the destructor from deleting the
// archive.
void TZipWriter::Finish() {
    std::string end;
    Put32(end, EndOfDirectorySignature);
    Put32(end, 0);  // disk numbers
    Put16(end, FCount);
    Put16(end, FCount);
    Put32(end, FDirectory.size());
    Put32(end, FOffset);
    Put16(end, FComment.size());
    Write(FDirectory + end + FComment);
    if (!CloseHandle(FFile.Release())) throw ZipError::CannotWriteArchive(FPath, GetLastError());
}
