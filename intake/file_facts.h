#pragma once

#include "intake/file_facts_display.h"

#include <array>
#include <string>
#include <string_view>

namespace tagskop {

// The five file facts kept as texts, for the dump and the tests.
struct FileFacts final : FileFactsDisplay {
    std::string folder, name, flags, date, size;

    void ShowFolder(std::string_view text) override { folder = text; }
    void ShowName(std::string_view text) override { name = text; }
    void ShowFlags(std::string_view text) override { flags = text; }
    void ShowDate(std::string_view text) override { date = text; }
    void ShowSize(std::string_view text) override { size = text; }
};

// The five facts in the window's order, each with the caption that the window
// and the dump show before it.
struct FactCaption {
    std::string_view caption;
    std::string FileFacts::*text;
};
inline constexpr std::array<FactCaption, 5> kFactCaptions{{
    {"Pfad", &FileFacts::folder},
    {"Datei", &FileFacts::name},
    {"Größe", &FileFacts::size},
    {"Flags", &FileFacts::flags},
    {"Datum", &FileFacts::date},
}};

} // namespace tagskop
