#pragma once

#include <string_view>

namespace tagskop {

// The five file facts above the table. Texts are UTF-8, or the path's own
// bytes for the folder and the name.
class FileFactsDisplay {
public:
    virtual ~FileFactsDisplay() = default;

    virtual void ShowFolder(std::string_view text) = 0;
    virtual void ShowName(std::string_view text) = 0;
    virtual void ShowFlags(std::string_view text) = 0;
    virtual void ShowDate(std::string_view text) = 0;
    virtual void ShowSize(std::string_view text) = 0;
};

} // namespace tagskop
