#pragma once

#include <filesystem>
#include <string_view>

namespace tagskop::testing {

// A folder of the corpus of real TIFF files that the build names
// (TAGSKOP_CORPUS); empty when the corpus is not there, as in a clone
// without the shared folder beside it.
std::filesystem::path CorpusFolder(std::string_view part);

// Why a test that needs the corpus skips.
inline constexpr const char* kNoCorpus =
    "no corpus folder at TAGSKOP_CORPUS (the shared folder is not beside this clone)";

} // namespace tagskop::testing
