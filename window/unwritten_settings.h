#pragma once

namespace tagskop {

// Keeps the program from reading or writing Qt's settings files. Qt's file
// dialog would otherwise load its history and last folder from them when it is
// made and store them when it goes; the program keeps nothing between runs, so
// every start is the same. Call once, before the window is made.
void KeepQtSettingsUnwritten();

} // namespace tagskop
