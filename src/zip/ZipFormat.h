// The on-disk layout of ZIP archives that the reader needs: record signatures, fixed record
// sizes, flag bits, and little-endian field access.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zip {

// Record signatures, compared against Get32 of the first four bytes of each record.
constexpr std::uint32_t LocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t DataDescriptorSignature = 0x08074B50;
constexpr std::uint32_t EndOfDirectorySignature = 0x06054B50;
constexpr std::uint32_t Zip64EndOfDirectorySignature = 0x06064B50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064B50;

// The fixed part of each record in bytes. It excludes the variable-length name, extra and comment
// fields that follow some records.
constexpr std::size_t LocalHeaderSize = 30;
constexpr std::size_t CentralHeaderSize = 46;
constexpr std::size_t EndOfDirectorySize = 22;
constexpr std::size_t Zip64EndOfDirectorySize = 56;
constexpr std::size_t Zip64LocatorSize = 20;
// The largest comment a 16-bit length allows. The end-of-directory record therefore lies within
// the last EndOfDirectorySize + MaxCommentSize bytes of the file.
constexpr std::size_t MaxCommentSize = 0xFFFF;

constexpr std::uint16_t Zip64ExtraId = 0x0001;
constexpr std::uint16_t UnicodePathExtraId = 0x7075;

constexpr std::uint16_t FlagEncrypted = 0x0001;
constexpr std::uint16_t FlagDataDescriptor = 0x0008;
constexpr std::uint16_t FlagStrongEncryption = 0x0040;
constexpr std::uint16_t FlagUtf8Name = 0x0800;

constexpr std::uint16_t MethodStored = 0;
constexpr std::uint16_t MethodDeflated = 8;

// Little-endian reads, done byte by byte so they work at any alignment and on any host byte order.
// For example, bytes 34 12 give 0x1234.
inline std::uint16_t Get16(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

inline std::uint32_t Get32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    // b[3] is widened to uint32_t before the shift, because a byte of 0x80 or more shifted by 24
    // as an int would overflow.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

inline std::uint64_t Get64(const void* p) {
    return Get32(p) | static_cast<std::uint64_t>(Get32(static_cast<const unsigned char*>(p) + 4)) << 32;
}

}  // namespace zip
