#pragma once

#include "platform/read_only_file.h"

#include <string>

namespace tagskop {

// The system's texts in the user's language, for the dump's messages. Each
// puts the user's locale in force first (TakeUsersLocale): the views that
// show no regional text read the locale only for a message that needs it.
std::string SystemErrorText(int errorNumber);
std::string OpenFailureText(const OpenFailure& failure);

} // namespace tagskop
