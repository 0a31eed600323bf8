// What the benchmark generators share: a writer of classic TIFF bytes in
// either byte order, the entry of a directory, the writing of a file or a
// numbered batch of files, and the check of the generator's one argument.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

namespace bench {

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t field; // an offset or an inline LONG / SHORT
};

class Writer {
public:
    explicit Writer(bool bigEndian) : big_(bigEndian) {}

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(big_ ? v >> 8 : v));
        U8(static_cast<std::uint8_t>(big_ ? v : v >> 8));
    }
    void U32(std::uint32_t v)
    {
        if (big_) {
            U16(static_cast<std::uint16_t>(v >> 16));
            U16(static_cast<std::uint16_t>(v));
        } else {
            U16(static_cast<std::uint16_t>(v));
            U16(static_cast<std::uint16_t>(v >> 16));
        }
    }
    void Put32(std::size_t at, std::uint32_t v)
    {
        Writer w(big_);
        w.U32(v);
        for (std::size_t i = 0; i < 4; ++i)
            bytes_.at(at + i) = w.bytes_[i];
    }
    // Places bytes at an offset, the file growing (zero-filled) as needed.
    void Place(std::size_t at, const std::vector<std::uint8_t>& bytes)
    {
        if (bytes_.size() < at + bytes.size())
            bytes_.resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void Header()
    {
        const std::uint8_t mark = big_ ? 'M' : 'I';
        U8(mark);
        U8(mark);
        U16(42);
        U32(0);
    }
    // A directory of the entries with a next offset of 0; a SHORT of count 1
    // stands at the start of its field. Returns where the next offset lies.
    std::size_t Directory(const std::vector<Entry>& entries)
    {
        U16(static_cast<std::uint16_t>(entries.size()));
        for (const Entry& e : entries) {
            U16(e.tag);
            U16(e.type);
            U32(e.count);
            if (e.type == 3 && e.count == 1) {
                U16(static_cast<std::uint16_t>(e.field));
                U16(0);
            } else {
                U32(e.field);
            }
        }
        const std::size_t next = Size();
        U32(0);
        return next;
    }

private:
    bool big_;
    std::vector<std::uint8_t> bytes_;
};

// The folder that a generator is called with, created; nullopt, with a line
// on stderr, where it is not called with one FOLDER.
inline std::optional<std::filesystem::path> FolderArgument(int argc, char** argv, const char* program)
{
    if (argc != 2) {
        std::cerr << "usage: " << program << " FOLDER\n";
        return std::nullopt;
    }
    std::filesystem::create_directories(argv[1]);
    return argv[1];
}

inline void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// count files made by make(index) in folder, named by their index: 0000.tif
// (or 00.tif for at most 100 files) on.
template <typename Make>
void WriteBatch(const std::filesystem::path& folder, int count, Make make)
{
    std::filesystem::create_directories(folder);
    const int digits = count > 100 ? 4 : 2;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%0*d.tif", digits, i);
        Write(folder / name, make(i));
    }
}

} // namespace bench
