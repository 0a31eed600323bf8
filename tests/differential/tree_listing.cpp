#include "tests/differential/tree_listing.h"

#include "tests/differential/number_parse.h"
#include "tests/differential/text_lines.h"
#include "tests/support/dump_reading.h"

namespace tagskop::differential {
namespace {

std::vector<std::string> Items(std::string_view values)
{
    if (const std::size_t note = values.find("... ("); note != std::string_view::npos)
        values = values.substr(0, note);
    std::vector<std::string> items;
    while (!values.empty()) {
        const std::size_t end = values.find(' ');
        if (end != 0)
            items.emplace_back(values.substr(0, end));
        if (end == std::string_view::npos)
            break;
        values.remove_prefix(end + 1);
    }
    return items;
}

} // namespace

std::optional<std::vector<TreeIfd>> ParseTree(std::string_view out)
{
    std::vector<TreeIfd> ifds;
    for (const std::string_view line : Lines(out)) {
        const std::vector<std::string_view> cells = testing::SplitAtTabs(line);
        if (cells[0] == "ifd" && cells.size() == 6) {
            TreeIfd ifd;
            ifd.path = cells[1];
            const auto offset = ParseNumber<std::uint64_t>(cells[2]);
            const auto count = ParseNumber<std::uint64_t>(cells[3]);
            if (!offset || !count)
                return std::nullopt;
            ifd.offset = *offset;
            ifd.declaredCount = *count;
            if (cells[4] != "-") {
                ifd.next = ParseNumber<std::uint64_t>(cells[4]);
                if (!ifd.next)
                    return std::nullopt;
            }
            ifds.push_back(std::move(ifd));
        } else if (cells[0] == "entry" && cells.size() == 12) {
            const auto tag = ParseNumber<std::uint16_t>(cells[2]);
            const auto type = ParseNumber<std::uint16_t>(cells[6]);
            const auto count = ParseNumber<std::uint64_t>(cells[7]);
            if (!tag || !type || !count || ifds.empty() || ifds.back().path != cells[1])
                return std::nullopt;
            ifds.back().entries.push_back({{*tag, *type, *count}, Items(cells[9])});
        } else if (cells[0] != "format" && cells[0] != "size" && cells[0] != "link" && cells[0] != "geokeys"
                   && cells[0] != "geokey") {
            return std::nullopt;
        }
    }
    return ifds;
}

} // namespace tagskop::differential
