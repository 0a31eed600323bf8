#pragma once

#include "analysis/memory_source.h"
#include "anatomy/structure.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tagskop::anatomy::testing {

// An IFD as the visitor saw it, its entries kept.
struct RecordedIfd {
    Ifd ifd;
    std::vector<Entry> entries;
};

// Everything a reading reported, in order.
class RecordedStructure final : public StructureVisitor {
public:
    struct Link {
        IfdLink link;
        LinkOutcome outcome;
    };

    void OnHeader(const StructureHeader& header) override { headers.push_back(header); }
    void OnLink(const IfdLink& link, LinkOutcome result) override
    {
        links.push_back({link, result});
        events.push_back("link " + link.path);
    }
    void OnIfd(const Ifd& ifd) override
    {
        ifds.push_back({ifd, {ifd.entries.begin(), ifd.entries.end()}});
        ifds.back().ifd.entries = {};
        events.push_back("ifd " + ifd.path);
    }

    // The paths of the IFDs read, in order.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const RecordedIfd& read : ifds)
            paths.push_back(read.ifd.path);
        return paths;
    }

    std::vector<StructureHeader> headers;
    std::vector<Link> links;
    std::vector<RecordedIfd> ifds;
    std::vector<std::string> events;
    StructureOutcome outcome{};
};

inline RecordedStructure Read(const std::vector<std::uint8_t>& bytes)
{
    RecordedStructure recorded;
    MemorySource source(bytes);
    recorded.outcome = ReadStructure(source, bytes.size(), recorded);
    return recorded;
}

} // namespace tagskop::anatomy::testing
