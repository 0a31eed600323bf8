#pragma once

namespace tagskop {

// Puts in force the user's settings of the locale categories that the dump's
// texts use: the date and time formats, the decimal separator, the character
// set and the language of the system's error texts. Once a process: later
// calls do nothing, so that each text that needs the settings can ask for them
// and a run that prints none of those texts never reads the locale's files.
void TakeUsersLocale();

} // namespace tagskop
