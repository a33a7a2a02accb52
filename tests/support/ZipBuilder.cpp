#include "ZipBuilder.h"

#include <zlib.h>

#include <fstream>
#include <optional>
#include <stdexcept>

#include "zip/ZipCrypto.h"
#include "zip/ZipFormat.h"

using namespace zip;

namespace {

void Put16(std::string& out, std::uint64_t value) {
    out += static_cast<char>(value);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint64_t value) {
    Put16(out, value);
    Put16(out, value >> 16);
}

std::uint32_t RepeatedCrc(const TZipBuilderEntry& entry) {
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint64_t i = 0; i < entry.Repeat; ++i)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(entry.Content.data()), static_cast<uInt>(entry.Content.size()));
    return static_cast<std::uint32_t>(crc);
}

std::string Deflate(const TZipBuilderEntry& entry) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string packed;
    char buffer[64 * 1024];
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
    // Block type 3 does not exist: inflate fails on the very first block.
    if (entry.BreakDeflateStream) packed[0] = static_cast<char>(0xFF);
    if (entry.CutDeflateStream) packed.resize(packed.size() / 2);
    return packed;
}

}  // namespace

TZipBuilder& TZipBuilder::Add(TZipBuilderEntry entry) {
    FEntries.push_back(std::move(entry));
    return *this;
}

TZipBuilder& TZipBuilder::SetComment(std::string comment) {
    FComment = std::move(comment);
    return *this;
}

void TZipBuilder::Save(const std::wstring& path) const {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    std::uint64_t offset = 0;
    const auto write = [&](const std::string& bytes) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        offset += bytes.size();
    };
    std::uint32_t random = 12345;
    std::string directory;

    for (const TZipBuilderEntry& entry : FEntries) {
        const bool deflated = entry.Method == MethodDeflated;
        const bool encrypted = !entry.Password.empty();
        const std::string packed = deflated ? Deflate(entry) : std::string();
        const std::uint64_t size = entry.Content.size() * entry.Repeat;
        const std::uint64_t packedSize = (deflated ? packed.size() : size) + (encrypted ? ZipCryptoHeaderSize : 0);
        if (packedSize > 0xFFFFFFFE) throw std::length_error("TZipBuilder writes no Zip64 records");
        const std::uint32_t crc = entry.Crc.value_or(RepeatedCrc(entry));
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
        Put32(central, offset);
        central += entry.Name + entry.Extra;
        directory += central;

        write(local);
        std::optional<TZipCrypto> crypto;
        const auto writeData = [&](std::string bytes) {
            if (crypto) crypto->Encrypt(bytes.data(), bytes.size());
            write(bytes);
        };
        if (encrypted) {
            crypto.emplace(entry.Password);
            std::string header;
            for (std::size_t i = 0; i + 1 < ZipCryptoHeaderSize; ++i) {
                random = random * 1103515245 + 12345;
                header += static_cast<char>(random >> 16);
            }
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
            write(descriptor + sizes);
        }
    }

    std::string end;
    Put32(end, EndOfDirectorySignature);
    Put32(end, 0);  // disk numbers
    Put16(end, FEntries.size());
    Put16(end, FEntries.size());
    Put32(end, directory.size());
    Put32(end, offset);
    Put16(end, FComment.size());
    write(directory + end + FComment);
}
