#include "tests/support/corpus_folder.h"

#include <cstdlib>

namespace tagskop::testing {

std::filesystem::path CorpusFolder(std::string_view part)
{
    const char* corpus = std::getenv("TAGSKOP_CORPUS");
    if (corpus == nullptr || *corpus == '\0')
        return {};
    const std::filesystem::path folder = std::filesystem::path(corpus) / part;
    std::error_code error;
    return std::filesystem::is_directory(folder, error) ? folder : std::filesystem::path();
}

} // namespace tagskop::testing
