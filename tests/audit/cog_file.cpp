#include "tests/audit/cog_file.h"

#include <algorithm>
#include <cstdio>

namespace tagskop::testing {
namespace {

using Entry = StructureBuilder::Entry;

// One IFD of the chain and where its blocks' offsets and sizes are to be written.
struct Image {
    Image(std::uint64_t w, std::uint64_t l, std::uint64_t s, bool g) : width(w), length(l), subfile(s), georeferenced(g)
    {
    }

    std::uint64_t width, length, subfile;
    bool georeferenced;
    std::uint64_t blocks = 0;
    std::uint64_t ifd = 0;
    std::size_t nextAt = 0;
    std::vector<std::uint64_t> offsets, sizes;
    std::size_t offsetsAt = 0, sizesAt = 0; // where their values lie
};

std::uint64_t Along(std::uint64_t pixels, std::uint64_t block)
{
    return (pixels + block - 1) / block;
}

class Writer {
public:
    Writer(ByteOrder order, bool big, const CogLayout& layout) : b(order, big), layout_(layout) {}

    std::uint64_t Rows(const Image& image) const
    {
        return layout_.tiled ? layout_.block : std::min(layout_.block, image.length);
    }

    void Count(Image& image) const
    {
        image.blocks = layout_.tiled ? Along(image.width, layout_.block) * Along(image.length, layout_.block)
                                     : Along(image.length, Rows(image));
    }

    void WriteIfd(Image& image)
    {
        const std::size_t size = b.OffsetSize();
        const std::uint16_t type = b.BigTiff() ? 16 : 4;
        const std::uint64_t rows = Rows(image);
        Count(image);
        // The IFD first, its values right after it, as GDAL writes them.
        const bool inField = image.blocks * size <= size;
        const std::size_t entryCount = (layout_.tiled ? 11 : 10) + (image.georeferenced ? 1 : 0);
        const std::size_t valuesAt = b.Size() + b.CountSize() + entryCount * b.EntrySize() + b.OffsetSize();
        const std::size_t areaSize = inField ? 0 : image.blocks * size;
        image.offsetsAt = valuesAt;
        image.sizesAt = valuesAt + areaSize;
        const std::size_t scaleAt = valuesAt + 2 * areaSize;
        const std::uint16_t offsetsTag = layout_.tiled ? 324 : 273;
        const std::uint16_t sizesTag = layout_.tiled ? 325 : 279;
        const auto blocks = [&](std::uint16_t tag, std::size_t at) {
            return inField ? b.Inline(tag, type, {0}, size) : b.AtOffset(tag, type, image.blocks, at);
        };
        std::vector<Entry> entries{b.Inline(254, 4, {image.subfile}, 4),
                                   b.Inline(256, 4, {image.width}, 4),
                                   b.Inline(257, 4, {image.length}, 4),
                                   b.Inline(258, 3, {8}, 2),
                                   b.Inline(259, 3, {1}, 2),
                                   b.Inline(262, 3, {image.subfile & 4 ? 4u : 1u}, 2)};
        if (!layout_.tiled) {
            entries.push_back(blocks(offsetsTag, image.offsetsAt));
            entries.push_back(b.Inline(277, 3, {1}, 2));
            entries.push_back(b.Inline(278, 4, {rows}, 4));
            entries.push_back(blocks(sizesTag, image.sizesAt));
        } else {
            entries.push_back(b.Inline(277, 3, {1}, 2));
            entries.push_back(b.Inline(322, 3, {layout_.block}, 2));
            entries.push_back(b.Inline(323, 3, {layout_.block}, 2));
            entries.push_back(blocks(offsetsTag, image.offsetsAt));
            entries.push_back(blocks(sizesTag, image.sizesAt));
        }
        if (image.georeferenced)
            entries.push_back(b.AtOffset(33550, 12, 3, scaleAt));
        image.ifd = b.Size();
        image.nextAt = b.AppendIfd(std::span<const Entry>(entries));
        b.AppendBytes(std::vector<std::uint8_t>(2 * areaSize, 0));
        if (image.georeferenced)
            for (int i = 0; i < 3; ++i)
                b.AppendNumber(0x3ff0000000000000, 8);
        if (inField) {
            image.offsetsAt = b.FieldPosition(image.ifd, layout_.tiled ? 9 : 6);
            image.sizesAt = b.FieldPosition(image.ifd, layout_.tiled ? 10 : 9);
        }
    }

    // One block of 8 bytes, none of whose 4-byte runs repeats the one before.
    void WriteBlock(Image& image, std::uint64_t index)
    {
        const std::uint64_t size = 8;
        if (layout_.leaders)
            for (int shift = 0; shift < 32; shift += 8)
                b.AppendBytes(std::vector<std::uint8_t>{static_cast<std::uint8_t>(size >> shift)});
        image.offsets[index] = b.Size();
        image.sizes[index] = size;
        const std::vector<std::uint8_t> data{static_cast<std::uint8_t>(index), 1, 2, 3, 4, 5, 6, 7};
        b.AppendBytes(data);
        if (layout_.trailers)
            b.AppendBytes(std::span(data).subspan(4));
    }

    void WriteData(Image& image, Image* mask)
    {
        image.offsets.assign(image.blocks, 0);
        image.sizes.assign(image.blocks, 0);
        if (mask) {
            mask->offsets.assign(mask->blocks, 0);
            mask->sizes.assign(mask->blocks, 0);
        }
        for (std::uint64_t i = 0; i < image.blocks; ++i) {
            const std::uint64_t index = layout_.blocksReversed ? image.blocks - 1 - i : i;
            WriteBlock(image, index);
            if (mask && layout_.maskInterleaved)
                WriteBlock(*mask, index);
        }
        if (mask && !layout_.maskInterleaved)
            for (std::uint64_t i = 0; i < mask->blocks; ++i)
                WriteBlock(*mask, i);
    }

    void Patch(const Image& image)
    {
        for (std::uint64_t i = 0; i < image.blocks; ++i) {
            b.PutNumber(image.offsetsAt + i * b.OffsetSize(), image.offsets[i], b.OffsetSize());
            b.PutNumber(image.sizesAt + i * b.OffsetSize(), image.sizes[i], b.OffsetSize());
        }
    }

    StructureBuilder b;

private:
    const CogLayout& layout_;
};

} // namespace

std::string GdalMetadata(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    char lead[64];
    std::snprintf(lead, sizeof lead, "GDAL_STRUCTURAL_METADATA_SIZE=%06zu bytes\n", text.size());
    return lead + text;
}

CogFile MakeCogFile(ByteOrder order, bool big, const CogLayout& layout)
{
    Writer w(order, big, layout);
    StructureBuilder& b = w.b;
    if (!layout.metadata.empty()) {
        b.AppendBytes(std::span(reinterpret_cast<const std::uint8_t*>(layout.metadata.data()), layout.metadata.size()));
        if (b.Size() % 2 != 0)
            b.AppendBytes(std::vector<std::uint8_t>{' '});
    }
    if (layout.gapBeforeFirstIfd)
        b.AppendBytes(std::vector<std::uint8_t>(16, 0));

    // The chain: the full image, its mask, the overviews.
    std::vector<Image> chain{Image(layout.width, layout.length, 0, true)};
    if (layout.mask)
        chain.emplace_back(layout.width, layout.length, 4, false);
    std::uint64_t width = layout.width, length = layout.length;
    for (int i = 0; i < layout.overviews; ++i) {
        width = i == 0 && layout.firstOverviewWidth ? layout.firstOverviewWidth : (width + 1) / 2;
        length = (length + 1) / 2;
        chain.emplace_back(width, length, 1, layout.georeferencedOverview);
    }
    const std::size_t first = layout.mask ? 2 : 1;
    const std::size_t last = chain.size() - 1;

    std::vector<std::size_t> ifdOrder;
    for (std::size_t i = 0; i < chain.size(); ++i)
        ifdOrder.push_back(i);
    if (layout.overviewIfdsReversed)
        std::reverse(ifdOrder.begin() + static_cast<std::ptrdiff_t>(first), ifdOrder.end());
    for (Image& image : chain)
        w.Count(image);
    for (const std::size_t i : ifdOrder)
        if (!(layout.lastOverviewIfdAfterData && i == last))
            w.WriteIfd(chain[i]);

    // The data: the smallest overview's first, the full image's (with its mask) last.
    std::vector<std::size_t> dataOrder;
    for (std::size_t i = last; i >= first && i < chain.size(); --i)
        dataOrder.push_back(i);
    if (layout.fullImageDataFirst)
        dataOrder.insert(dataOrder.begin(), 0);
    else
        dataOrder.push_back(0);
    for (const std::size_t i : dataOrder)
        w.WriteData(chain[i], i == 0 && layout.mask ? &chain[1] : nullptr);
    if (layout.lastOverviewIfdAfterData)
        w.WriteIfd(chain[last]);
    if (layout.pageAfterData) {
        chain.emplace_back(16, 16, 0, false);
        w.WriteIfd(chain.back());
        w.WriteData(chain.back(), nullptr);
    }
    for (const Image& image : chain)
        w.Patch(image);

    CogFile file;
    b.SetFirstOffset(chain[0].ifd);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        b.PutOffset(chain[i].nextAt, chain[i + 1].ifd);
    for (const Image& image : chain)
        file.ifds.push_back(image.ifd);
    file.bytes = b.Bytes();
    return file;
}

} // namespace tagskop::testing
