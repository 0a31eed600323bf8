#include "cli/tree_selection.h"

#include "anatomy/tag_names.h"

#include <charconv>

namespace tagskop {
namespace {

std::optional<std::uint16_t> TagNumberText(std::string_view text)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint16_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

} // namespace

std::optional<TagChoice> TagChoice::Parse(std::string_view text)
{
    constexpr anatomy::IfdKind kKinds[] = {anatomy::IfdKind::Image, anatomy::IfdKind::Exif, anatomy::IfdKind::Gps,
                                           anatomy::IfdKind::Interop};
    TagChoice choice;
    const std::optional<std::uint16_t> number = TagNumberText(text);
    bool named = false;
    for (const anatomy::IfdKind kind : kKinds) {
        std::optional<std::uint16_t>& wanted = choice.numbers_[static_cast<std::size_t>(kind)];
        wanted = number ? number : anatomy::TagNumber(text, kind);
        named = named || wanted.has_value();
    }
    if (!named)
        return std::nullopt;
    return choice;
}

} // namespace tagskop
