#pragma once

#include "analysis/byte_order.h"
#include "analysis/memory_source.h"
#include "anatomy/tag_numbers.h"
#include "audit/audit_context.h"
#include "audit/image_data.h"
#include "decode/decode_pass.h"
#include "tests/audit/audit_fixtures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace tagskop::testing {

// A small image of one IFD, uncompressed, in strips of 16 rows: 8-bit grey
// (a gradient with some noise, so that every codec has work), or bilevel
// (shapes a fax codec compresses well).
inline std::vector<std::uint8_t> PlainImage(bool bilevel, std::uint16_t width = 64, std::uint16_t height = 64)
{
    const std::uint32_t rowBytes = bilevel ? (width + 7u) / 8u : width;
    std::vector<std::uint8_t> pixels(std::size_t{rowBytes} * height);
    std::uint32_t noise = 12345;
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t column = 0; column < rowBytes; ++column) {
            noise = noise * 1103515245u + 12345u;
            pixels[row * rowBytes + column] = bilevel
                ? static_cast<std::uint8_t>((row / 8 + column) % 3 == 0 ? 0xF0 : 0)
                : static_cast<std::uint8_t>(row * 2 + column + (noise >> 29));
        }
    constexpr std::uint16_t kRows = 16;
    const std::uint32_t strips = (height + kRows - 1u) / kRows;
    TiffBuilder file;
    file.AppendBytes(pixels);
    const std::size_t offsets = file.Size();
    for (std::uint32_t strip = 0; strip < strips; ++strip)
        file.Append32(8 + strip * kRows * rowBytes);
    const std::size_t counts = file.Size();
    for (std::uint32_t strip = 0; strip < strips; ++strip)
        file.Append32(std::min<std::uint32_t>(kRows, height - strip * kRows) * rowBytes);
    file.SetFirstOffset(static_cast<std::uint32_t>(file.Size()));
    file.AppendDirectory({file.Short(256, width), file.Short(257, height), file.Short(258, bilevel ? 1 : 8),
                          file.Short(259, 1), file.Short(262, bilevel ? 0 : 1),
                          file.AtOffset(273, 4, strips, static_cast<std::uint32_t>(offsets)), file.Short(277, 1),
                          file.Short(278, kRows), file.AtOffset(279, 4, strips, static_cast<std::uint32_t>(counts))});
    return file.Bytes();
}

inline std::vector<std::uint8_t> ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The path of a program on PATH, or empty.
inline std::string ProgramPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin";
    while (!folders.empty()) {
        const std::size_t colon = std::min(folders.find(':'), folders.size());
        const std::string candidate = std::string(folders.substr(0, colon)) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        folders.remove_prefix(std::min(colon + 1, folders.size()));
    }
    return {};
}

// The file that tiffcp makes of bytes with `-c compression` (and its other
// arguments), in strips of 16 rows.
inline std::vector<std::uint8_t> Recompressed(const std::vector<std::uint8_t>& bytes, const std::string& compression,
                                              std::vector<std::string> more = {})
{
    const TempDir folder;
    const std::string in = folder.Write("in.tif", bytes);
    const std::string out = folder.Path() + "/out.tif";
    std::vector<std::string> arguments{"-c", compression, "-r", "16"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(in);
    arguments.push_back(out);
    const ProgramRun run = RunProgram(ProgramPath("tiffcp"), arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadWhole(out);
}

// A strip or tile as IFD0 names it, and where its byte count is stored.
struct StoredBlock {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t sizeAt = 0;    // the position of its byte count
    std::uint16_t sizeBytes = 0; // 2 or 4
};

// The blocks of IFD0 of a classic little-endian file, and where an entry of tag stands.
class FirstIfd final : public anatomy::StructureVisitor {
public:
    explicit FirstIfd(const std::vector<std::uint8_t>& bytes) : bytes_(bytes), source_(bytes_)
    {
        anatomy::ReadStructure(source_, bytes_.size(), *this);
    }

    void OnHeader(const anatomy::StructureHeader& header) override { header_ = header; }

    void OnIfd(const anatomy::Ifd& ifd) override
    {
        if (ifd.path != "IFD0")
            return;
        for (const anatomy::Entry& entry : ifd.entries)
            entryAt_.push_back({entry.tag, entry.position});
        const bool tiled = audit::FindEntry(ifd, anatomy::tag::kTileOffsets) != nullptr;
        const anatomy::Entry* offsets =
            audit::FindEntry(ifd, tiled ? anatomy::tag::kTileOffsets : anatomy::tag::kStripOffsets);
        const anatomy::Entry* sizes =
            audit::FindEntry(ifd, tiled ? anatomy::tag::kTileByteCounts : anatomy::tag::kStripByteCounts);
        if (!offsets || !sizes)
            return;
        audit::AuditContext context{source_, bytes_.size(), header_, audit::ReadBudget::ForFile(bytes_.size()),
                                    nullptr};
        const std::uint16_t width = sizes->type == 3 ? 2 : 4;
        const std::uint64_t first = sizes->inField ? sizes->position + 8 : sizes->valueOffset;
        audit::ForEachBlock(context, *offsets, *sizes,
                            [&](std::uint64_t index, std::uint64_t offset, std::uint64_t size) {
                                blocks.push_back({offset, size, first + index * width, width});
                                return true;
                            });
    }

    // The position of the entry of tag in IFD0.
    std::optional<std::uint64_t> EntryAt(std::uint16_t tag) const
    {
        for (const auto& [entryTag, position] : entryAt_)
            if (entryTag == tag)
                return position;
        return std::nullopt;
    }

    std::vector<StoredBlock> blocks;

private:
    const std::vector<std::uint8_t>& bytes_;
    MemorySource source_;
    anatomy::StructureHeader header_{};
    std::vector<std::pair<std::uint16_t, std::uint64_t>> entryAt_;
};

// Stores value at position in little-endian order, in width bytes.
inline void PutLittle(std::vector<std::uint8_t>& bytes, std::uint64_t position, std::uint64_t value, unsigned width)
{
    for (unsigned k = 0; k < width; ++k)
        bytes.at(position + k) = static_cast<std::uint8_t>(value >> (8 * k));
}

// What decoding made of a file held in memory.
struct Decoded {
    Gathered findings;
    std::vector<decode::IfdBlockTally> tallies;
};

inline Decoded DecodeBytes(const std::vector<std::uint8_t>& bytes)
{
    Decoded decoded;
    MemorySource source(bytes);
    decoded.tallies = decode::DecodeBlocks(source, source, bytes.size(), decoded.findings);
    return decoded;
}

} // namespace tagskop::testing
