#pragma once

#include "analysis/byte_order.h"
#include "tests/support/structure_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tagskop::testing {

// An image IFD described by its entries, by tag, and written on demand: by
// default a 4 x 4 grey image of 8 bits in two uncompressed strips of two
// rows (8 bytes each) at the start of 512 bytes of data right after the
// header. A case sets, drops or adds entries before the file is written;
// values that fit stand in the value field, the others in a value area of
// their own at an even offset. Entries of exif, where there are any, are
// written as an EXIF IFD that IFD0 names, and those of next as IFD1.
class ImageFixture {
public:
    static constexpr std::uint64_t kDataSize = 512;

    struct Value {
        std::uint16_t type = 0;
        std::vector<std::uint64_t> numbers; // RATIONALs as numerator, denominator, …
        std::string text;                   // ASCII, its NUL included
    };

    // The file as written, and where its parts lie.
    struct Written {
        std::vector<std::uint8_t> bytes;
        std::uint64_t ifd = 0;
        std::map<std::uint16_t, std::uint64_t> entryAt;  // IFD0's entries and the EXIF IFD's
        std::map<std::uint16_t, std::uint64_t> valuesAt; // where their values begin
    };

    ImageFixture(ByteOrder order, bool big) : order_(order), big_(big)
    {
        const std::uint64_t data = Data();
        Set(256, 3, {4});
        Set(257, 3, {4});
        Set(258, 3, {8});
        Set(259, 3, {1});
        Set(262, 3, {1});
        Set(273, 4, {data, data + 8});
        Set(277, 3, {1});
        Set(278, 3, {2});
        Set(279, 4, {8, 8});
    }

    bool Big() const { return big_; }
    // Where the image data begins.
    std::uint64_t Data() const { return big_ ? 16 : 8; }

    void Set(std::uint16_t tag, std::uint16_t type, std::vector<std::uint64_t> numbers)
    {
        entries[tag] = {type, std::move(numbers), {}};
    }
    void SetText(std::uint16_t tag, const std::string& text) { entries[tag] = {2, {}, text + '\0'}; }
    void Drop(std::uint16_t tag) { entries.erase(tag); }

    Written Write() const
    {
        StructureBuilder b(order_, big_);
        b.AppendBytes(std::vector<std::uint8_t>(kDataSize));
        Written written;
        std::map<std::uint16_t, Value> main = entries;
        if (!exif.empty()) {
            const std::uint64_t at = WriteIfd(b, exif, &written);
            main[34665] = {4, {at}, {}};
        }
        const std::uint64_t second = next.empty() ? 0 : WriteIfd(b, next, nullptr);
        written.ifd = WriteIfd(b, main, &written, second);
        b.SetFirstOffset(written.ifd);
        written.bytes = b.Bytes();
        return written;
    }

    std::map<std::uint16_t, Value> entries;
    std::map<std::uint16_t, Value> exif;
    std::map<std::uint16_t, Value> next;

private:
    static std::size_t SizeOf(std::uint16_t type)
    {
        switch (type) {
        case 3:
            return 2;
        case 4:
        case 5:
            return 4;
        case 16:
            return 8;
        default:
            return 1;
        }
    }

    // Writes an IFD and its value areas; returns where it begins, and notes
    // where its entries lie in written, where given.
    std::uint64_t WriteIfd(StructureBuilder& b, const std::map<std::uint16_t, Value>& ifd, Written* written,
                           std::uint64_t nextIfd = 0) const
    {
        std::vector<StructureBuilder::Entry> list;
        std::vector<std::uint64_t> areas;
        for (const auto& [tag, value] : ifd) {
            const std::size_t size = SizeOf(value.type);
            std::vector<std::uint64_t> numbers = value.numbers;
            if (value.type == 2)
                numbers.assign(value.text.begin(), value.text.end());
            const std::uint64_t count = value.type == 5 ? numbers.size() / 2 : numbers.size();
            StructureBuilder::Entry entry{tag, value.type, count, {}};
            if (numbers.size() * size <= b.OffsetSize()) {
                for (std::size_t i = 0; i < numbers.size(); ++i)
                    for (std::size_t k = 0; k < size; ++k)
                        entry.field[i * size + (order_ == ByteOrder::Little ? k : size - 1 - k)] =
                            static_cast<std::uint8_t>(numbers[i] >> (8 * k));
                areas.push_back(0);
            } else {
                if (b.Size() % 2 != 0)
                    b.AppendNumber(0, 1);
                areas.push_back(b.Size());
                for (const std::uint64_t number : numbers)
                    b.AppendNumber(number, size);
                entry = b.AtOffset(tag, value.type, count, areas.back());
            }
            list.push_back(entry);
        }
        if (b.Size() % 2 != 0)
            b.AppendNumber(0, 1);
        const std::uint64_t at = b.Size();
        b.AppendIfd(list, nextIfd);
        if (!written)
            return at;
        std::size_t index = 0;
        for (const auto& [tag, value] : ifd) {
            const std::uint64_t entryAt = at + b.CountSize() + index * b.EntrySize();
            written->entryAt[tag] = entryAt;
            written->valuesAt[tag] = areas[index] ? areas[index] : entryAt + (big_ ? 12 : 8);
            ++index;
        }
        return at;
    }

    ByteOrder order_;
    bool big_;
};

// Makes f an RGB image of 8 bits per sample, each strip 2 rows of 12 bytes.
inline void Rgb(ImageFixture& f)
{
    f.Set(262, 3, {2});
    f.Set(277, 3, {3});
    f.Set(258, 3, {8, 8, 8});
    f.Set(273, 4, {f.Data(), f.Data() + 24});
    f.Set(279, 4, {24, 24});
}

// The name of a case of an image in both byte orders and both formats:
// Name_II_Classic, Name_MM_BigTIFF.
template <typename Case>
std::string ImageCaseName(const ::testing::TestParamInfo<std::tuple<Case, ByteOrder, bool>>& info)
{
    const auto& [c, order, big] = info.param;
    return std::string(c.name) + (order == ByteOrder::Big ? "_MM" : "_II") + (big ? "_BigTIFF" : "_Classic");
}

} // namespace tagskop::testing
