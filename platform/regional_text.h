#pragma once

#include "platform/file_time.h"

#include <string>

namespace tagskop {

// The date in the user's date format, then, unless the time is exactly
// 00:00:00, one blank and the time in the user's time format. The regional
// settings are read when the text is made.
std::string DateTimeText(const FatDateTime& when);

// The user's decimal separator, "." where the settings give none.
std::string DecimalSeparator();

} // namespace tagskop
