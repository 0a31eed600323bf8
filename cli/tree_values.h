#pragma once

#include "anatomy/entry_values.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tagskop {

// The values most tree views show of one entry: 24, as many as a row of a
// terminal holds, and every byte of a text up to the JSON's cap.
inline constexpr std::uint64_t kShownValues = 24;
// Values of one entry that the JSON holds, and bytes of a text in either form.
inline constexpr std::uint64_t kJsonValues = 65536;

// How many values of entry the view reads: shown of most types, a text up to
// kJsonValues bytes.
std::uint64_t ValuesToRead(const anatomy::Entry& entry, std::uint64_t shown);

// The pieces of an ASCII value: its NUL-separated texts, the NUL that ends
// the last one not counted as the start of another.
template <typename Take> void ForEachText(const std::string& bytes, Take take)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) {
            take(std::string_view(bytes).substr(start));
            return;
        }
        take(std::string_view(bytes).substr(start, end - start));
        start = end + 1;
    }
}

// Writes the values of one entry joined by separator, and the pieces of a
// text by textSeparator: each piece through appendText, each other value,
// of its own type, through appendValue. Both forms of the tree view write
// their values this way, each with its own separators and number forms.
template <typename AppendText, typename AppendValue>
void AppendJoined(std::string& out, const anatomy::ValueList& values, std::string_view separator,
                  std::string_view textSeparator, AppendText appendText, AppendValue appendValue)
{
    std::visit(
        [&](const auto& list) {
            using List = std::decay_t<decltype(list)>;
            if constexpr (std::is_same_v<List, std::string>) {
                bool first = true;
                ForEachText(list, [&](std::string_view text) {
                    if (!first)
                        out += textSeparator;
                    first = false;
                    appendText(out, text);
                });
            } else if constexpr (!std::is_same_v<List, std::monostate>) {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    if (i > 0)
                        out += separator;
                    appendValue(out, list[i]);
                }
            }
        },
        values);
}

} // namespace tagskop
