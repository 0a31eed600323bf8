#pragma once

#include <stdexcept>
#include <string>

namespace tagskop {

// An error that ends the running command; its text (UTF-8) is what the error
// box shows, before the full stop that the box adds.
class AnalysisError : public std::runtime_error {
public:
    explicit AnalysisError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace tagskop
