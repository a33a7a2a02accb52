/*
 * Decodes one archive entry into a sink. It first skips the local header's variable part to reach
 * the data. For an encrypted entry it checks the traditional encryption header against the
 * password. It then reads the data in 256 KiB chunks, decrypting them in place, and copies stored
 * data or inflates deflated data. Size and CRC-32 are checked only after everything has reached
 * the sink. The buffers and one raw-deflate inflater live in TState and are reused for each entry
 * decoded from the same archive. Every failure throws a ZipError naming the archive and the entry.
 */
#include "zip/EntryDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "zip/ArchiveFile.h"
#include "zip/CentralDirectory.h"
#include "zip/ZipCrypto.h"
#include "zip/ZipErrors.h"
#include "zip/ZipFormat.h"

using namespace zip;

namespace {

// The size of both the input and the output buffer.
constexpr std::size_t ChunkSize = 256 * 1024;
constexpr std::uint16_t MethodAes = 99;

using TErrorText = EZipError (*)(const std::wstring& archive, const std::wstring& entry);

}  // namespace

struct TZipEntryDecoder::TState {
    const TZipArchiveFile& Archive;
    const std::string Password;
    std::vector<char> Input = std::vector<char>(ChunkSize);
    std::vector<char> Output = std::vector<char>(ChunkSize);
    // The inflater is set up for raw deflate (-MAX_WBITS), because ZIP entries carry no zlib
    // header or trailer.
    z_stream Inflater{};

    TState(const TZipArchiveFile& archive, const std::string& password) : Archive(archive), Password(password) {
        if (inflateInit2(&Inflater, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
    }
    ~TState() { inflateEnd(&Inflater); }

    void Decode(const TZipEntry& entry, const TSink& sink);
    void CheckSupported(const TZipEntry& entry) const;
    std::uint64_t DataOffset(const TZipEntry& entry) const;
    TZipCrypto StartDecryption(const TZipEntry& entry, std::uint64_t headerOffset) const;
    template <class TRead, class TEmit>
    void Inflate(const TZipEntry& entry, TRead read, TEmit emit, TErrorText dataError);

    // Builds the chosen error from the archive path and entry name and throws it.
    [[noreturn]] void Fail(const TZipEntry& entry, TErrorText error) const { throw error(Archive.Path(), entry.Name); }
};

TZipEntryDecoder::TZipEntryDecoder(const TZipArchiveFile& archive, const std::string& password)
    : FState(std::make_unique<TState>(archive, password)) {}

TZipEntryDecoder::~TZipEntryDecoder() = default;

void TZipEntryDecoder::Decode(const TZipEntry& entry, const TSink& sink) { FState->Decode(entry, sink); }

void TZipEntryDecoder::TState::Decode(const TZipEntry& entry, const TSink& sink) {
    CheckSupported(entry);
    std::uint64_t position = DataOffset(entry);
    std::uint64_t remaining = entry.CompressedSize;
    // The data range must lie inside the file before any read. For example, data at 990 with 20
    // compressed bytes in a 1000-byte file fails here, since 20 > 10.
    if (position > Archive.Size() || remaining > Archive.Size() - position) throw ZipError::Truncated(Archive.Path());

    std::optional<TZipCrypto> crypto;
    if (entry.IsEncrypted()) {
        // The encryption header precedes the data and counts in CompressedSize, so it is stepped
        // over here.
        crypto.emplace(StartDecryption(entry, position));
        position += ZipCryptoHeaderSize;
        remaining -= ZipCryptoHeaderSize;
    }
    // A wrong password that slipped past the header check shows only as broken data: say so.
    const TErrorText dataError = crypto ? ZipError::WrongPasswordOrDamaged : ZipError::DamagedData;
    const TErrorText crcError = crypto ? ZipError::WrongPasswordOrDamaged : ZipError::CrcMismatch;

    // Reads at most one buffer's worth, decrypts it in place and advances. It returns 0 once the
    // entry's compressed bytes are used up.
    const auto read = [&] {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, Input.size()));
        Archive.ReadAt(position, Input.data(), size);
        if (crypto) crypto->Decrypt(Input.data(), size);
        position += size;
        remaining -= size;
        return size;
    };
    std::uint32_t crc = crc32(0, nullptr, 0);
    std::uint64_t produced = 0;
    // Output past the declared uncompressed size is refused before the sink sees it. Because
    // produced never exceeds UncompressedSize, the subtraction cannot wrap.
    const auto emit = [&](const char* data, std::size_t size) {
        if (size > entry.UncompressedSize - produced) Fail(entry, dataError);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
        produced += size;
        sink(data, size);
    };

    if (entry.Method == MethodStored) {
        while (remaining > 0) emit(Input.data(), read());
    } else {
        Inflate(entry, read, emit, dataError);
    }
    // Data that ends early with fewer bytes than declared is reported as damaged.
    if (produced != entry.UncompressedSize) Fail(entry, dataError);
    // The CRC is known only at the end, so the sink may already hold all the bytes of an entry
    // that fails here.
    if (crc != entry.Crc32) Fail(entry, crcError);
}

void TZipEntryDecoder::TState::CheckSupported(const TZipEntry& entry) const {
    // Entries with the strong-encryption flag or method 99 can't be read with the traditional
    // scheme.
    if (entry.IsEncrypted() && ((entry.Flags & FlagStrongEncryption) || entry.Method == MethodAes))
        Fail(entry, ZipError::UnsupportedEncryption);
    if (entry.Method != MethodStored && entry.Method != MethodDeflated)
        throw ZipError::UnsupportedMethod(Archive.Path(), entry.Name, entry.Method);
}

// The local header repeats what the directory says; only its variable part's length matters here.
std::uint64_t TZipEntryDecoder::TState::DataOffset(const TZipEntry& entry) const {
    char header[LocalHeaderSize];
    Archive.ReadAt(entry.LocalHeaderOffset, header, sizeof header);
    if (Get32(header) != LocalHeaderSignature) throw ZipError::Truncated(Archive.Path());
    // The name length sits at 26 and the extra length at 28. The local extra field may differ in
    // length from the directory's copy, so the local one is used.
    return entry.LocalHeaderOffset + LocalHeaderSize + Get16(header + 26) + Get16(header + 28);
}

// The last byte of the encryption header must match the CRC's high byte or, with a data
// descriptor (the CRC was not known when the header was written), the modification time's.
TZipCrypto TZipEntryDecoder::TState::StartDecryption(const TZipEntry& entry, std::uint64_t headerOffset) const {
    // The data must at least hold the encryption header; otherwise the subtraction of remaining in
    // Decode would wrap.
    if (entry.CompressedSize < ZipCryptoHeaderSize) Fail(entry, ZipError::DamagedData);
    char header[ZipCryptoHeaderSize];
    Archive.ReadAt(headerOffset, header, sizeof header);
    TZipCrypto crypto(Password);
    crypto.Decrypt(header, sizeof header);
    // The check byte is the high byte of the modification time with a data descriptor, or of the
    // CRC without one.
    const auto check =
        static_cast<unsigned char>(entry.Flags & FlagDataDescriptor ? entry.DosTime >> 8 : entry.Crc32 >> 24);
    if (static_cast<unsigned char>(header[ZipCryptoHeaderSize - 1]) != check) Fail(entry, ZipError::WrongPassword);
    return crypto;
}

// read() refills Input and returns 0 once the entry's data is used up; emit() takes the output.
template <class TRead, class TEmit>
void TZipEntryDecoder::TState::Inflate(const TZipEntry& entry, TRead read, TEmit emit, TErrorText dataError) {
    // The reset clears the previous entry's stream so the same inflater can serve the next one.
    inflateReset(&Inflater);
    Inflater.avail_in = 0;
    bool inputLeft = true;
    for (;;) {
        // Input is refilled only after inflate has used all of the previous chunk.
        if (Inflater.avail_in == 0) {
            Inflater.avail_in = static_cast<uInt>(read());
            Inflater.next_in = reinterpret_cast<Bytef*>(Input.data());
            // A read of 0 marks the entry's input as exhausted, which the end-of-loop check relies
            // on.
            inputLeft = Inflater.avail_in > 0;
        }
        Inflater.next_out = reinterpret_cast<Bytef*>(Output.data());
        Inflater.avail_out = static_cast<uInt>(Output.size());
        const int result = inflate(&Inflater, Z_NO_FLUSH);
        const std::size_t inflated = Output.size() - Inflater.avail_out;
        if (result == Z_MEM_ERROR) throw std::bad_alloc();
        // Z_BUF_ERROR only means no progress was possible this call. It is let through, and the
        // truncation check below decides.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) Fail(entry, dataError);
        if (inflated > 0) emit(Output.data(), inflated);
        // The stream's own end marker finishes decoding; any compressed bytes after it are left
        // unread.
        if (result == Z_STREAM_END) return;
        // All input consumed, nothing more produced, and no end of stream: the data is cut short.
        if (inflated == 0 && Inflater.avail_in == 0 && !inputLeft) Fail(entry, dataError);
    }
}
