#include "intake/error_box_text.h"

namespace tagskop {

std::string ErrorBoxText(std::string_view error)
{
    std::string text(error);
    // Bytes of a UTF-8 character beyond ASCII all sort after ".".
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace tagskop
