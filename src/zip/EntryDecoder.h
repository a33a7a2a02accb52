// Streams the uncompressed bytes of archive entries in fixed-size chunks: reads an entry's data,
// decrypts it, inflates it and checks its size and CRC-32. One decoder serves many entries and
// keeps its buffers, so extracting a whole archive allocates them once.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class TZipArchiveFile;
struct TZipEntry;

class TZipEntryDecoder {
public:
    using TSink = std::function<void(const char* data, std::size_t size)>;

    TZipEntryDecoder(const TZipArchiveFile& archive, const std::string& password);
    ~TZipEntryDecoder();
    TZipEntryDecoder(const TZipEntryDecoder&) = delete;
    TZipEntryDecoder& operator=(const TZipEntryDecoder&) = delete;

    // Hands every chunk to sink in order. Throws EZipError when the entry cannot be decoded or
    // fails its checks; sink has then seen part of the data, which the caller must discard.
    void Decode(const TZipEntry& entry, const TSink& sink);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
