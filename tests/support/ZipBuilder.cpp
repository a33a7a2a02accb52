/*
 * Saves the recorded entries through a subclass of the product's ZIP writer that overrides its
 * deflated data and its header CRC. Before each entry is handed to the base writer, the subclass
 * points at that builder entry, so both overrides read the damage settings of the entry being
 * written.
 */
#include "ZipBuilder.h"

#include "zip/ZipWriter.h"

namespace {

// The product's writer, with the damage a test asks for applied to the entry being written.
class TDamagingWriter : public TZipWriter {
public:
    using TZipWriter::TZipWriter;

    void Add(const TZipBuilderEntry& entry) {
        // Set before the base Add so the overrides see this entry's settings; Save passes entries
        // that stay in FEntries for the whole write.
        FEntry = &entry;
        TZipWriter::Add({.Name = entry.Name,
                         .Content = entry.Content,
                         .Repeat = entry.Repeat,
                         .Method = entry.Method,
                         .Password = entry.Password,
                         .DataDescriptor = entry.DataDescriptor,
                         .Utf8Name = entry.Utf8Name,
                         .VersionMadeBy = entry.VersionMadeBy,
                         .Extra = entry.Extra,
                         .DosDate = entry.DosDate,
                         .DosTime = entry.DosTime});
    }

protected:
    std::string Deflated(const TZipWriterEntry& entry) const override {
        std::string packed = TZipWriter::Deflated(entry);
        // Block type 3 does not exist: inflate fails on the very first block.
        if (FEntry->BreakDeflateStream) packed[0] = static_cast<char>(0xFF);
        // Halving: 100 deflated bytes keep the first 50, so the stream ends partway through.
        if (FEntry->CutDeflateStream) packed.resize(packed.size() / 2);
        return packed;
    }

    std::uint32_t HeaderCrc(const TZipWriterEntry& entry) const override {
        return FEntry->Crc.value_or(TZipWriter::HeaderCrc(entry));
    }

private:
    const TZipBuilderEntry* FEntry = nullptr;
};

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
    TDamagingWriter writer(path);
    for (const TZipBuilderEntry& entry : FEntries) writer.Add(entry);
    writer.SetComment(FComment);
    writer.Finish();
}
