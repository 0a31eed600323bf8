#pragma once

#include <string>
#include <string_view>

namespace tagskop {

// The text of the error box: the error's text with a full stop appended when
// its last character sorts after ".".
std::string ErrorBoxText(std::string_view error);

} // namespace tagskop
