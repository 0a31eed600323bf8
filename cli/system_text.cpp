#include "cli/system_text.h"

#include "platform/users_locale.h"

#include <cstring>

namespace tagskop {

std::string SystemErrorText(int errorNumber)
{
    TakeUsersLocale();
    return std::strerror(errorNumber);
}

std::string OpenFailureText(const OpenFailure& failure)
{
    TakeUsersLocale();
    return failure.Text();
}

} // namespace tagskop
