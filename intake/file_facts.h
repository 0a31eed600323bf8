#pragma once

#include "intake/file_facts_display.h"

#include <string>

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

} // namespace tagskop
