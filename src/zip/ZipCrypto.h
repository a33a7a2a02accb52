// Traditional PKWARE (ZIP 2.0) encryption: the password-keyed stream cipher of encrypted ZIP
// entries. Every encrypted entry starts with a 12-byte header whose last byte lets a reader
// reject a wrong password before touching the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t ZipCryptoHeaderSize = 12;

class TZipCrypto {
public:
    explicit TZipCrypto(std::string_view password);

    // Both work in place and advance the cipher, so a stream may be processed in chunks.
    void Decrypt(char* data, std::size_t size);
    void Encrypt(char* data, std::size_t size);

private:
    template <bool Decrypting>
    void Transform(char* data, std::size_t size);

    std::uint32_t FKey0 = 0x12345678;
    std::uint32_t FKey1 = 0x23456789;
    std::uint32_t FKey2 = 0x34567890;
};
