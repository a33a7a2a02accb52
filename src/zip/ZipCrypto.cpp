/*
 * The traditional PKWARE stream cipher, run on three 32-bit keys. The constructor feeds each
 * password byte through the key update. Decrypt and Encrypt share one transform, which XORs each
 * byte with a keystream byte taken from key2 and then updates the keys.
 */
#include "zip/ZipCrypto.h"

#include <zlib.h>

namespace {

const z_crc_t* const CrcTable = get_crc_table();

// This is one byte step of the reflected CRC-32, using zlib's table.
inline std::uint32_t CrcStep(std::uint32_t crc, unsigned char byte) {
    return (crc >> 8) ^ CrcTable[(crc ^ byte) & 0xFF];
}

inline void UpdateKeys(std::uint32_t& key0, std::uint32_t& key1, std::uint32_t& key2, unsigned char plain) {
    key0 = CrcStep(key0, plain);
    key1 = (key1 + (key0 & 0xFF)) * 134775813u + 1;
    key2 = CrcStep(key2, static_cast<unsigned char>(key1 >> 24));
}

inline unsigned char KeyStreamByte(std::uint32_t key2) {
    const std::uint32_t temp = (key2 | 2) & 0xFFFF;
    return static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
}

}  // namespace

TZipCrypto::TZipCrypto(std::string_view password) {
    for (char c : password) UpdateKeys(FKey0, FKey1, FKey2, static_cast<unsigned char>(c));
}

void TZipCrypto::Decrypt(char* data, std::size_t size) { Transform<true>(data, size); }

void TZipCrypto::Encrypt(char* data, std::size_t size) { Transform<false>(data, size); }

// The keys live in locals during the loop: this runs once per byte of every encrypted entry.
template <bool Decrypting>
void TZipCrypto::Transform(char* data, std::size_t size) {
    std::uint32_t key0 = FKey0, key1 = FKey1, key2 = FKey2;
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char in = bytes[i];
        const unsigned char out = in ^ KeyStreamByte(key2);
        // The keys always advance with the plaintext byte: the output when decrypting, the input
        // when encrypting. Both directions therefore stay in step on the same keystream.
        UpdateKeys(key0, key1, key2, Decrypting ? out : in);
        bytes[i] = out;
    }
    FKey0 = key0;
    FKey1 = key1;
    FKey2 = key2;
}
