#pragma once

#include <exception>
#include <string_view>

class QWidget;

namespace tagskop {

// The modal error box: critical icon, one OK button, caption "Tagskop" and the
// error's text (UTF-8) with the full stop of ErrorBoxText.
void ShowErrorBox(QWidget* parent, std::string_view errorText);

// Runs one command of the window. An error that ends it is shown in the error
// box and goes no further: no exception may cross Qt's event loop.
template <typename Command> void RunCommand(QWidget* window, Command&& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        ShowErrorBox(window, error.what());
    }
}

} // namespace tagskop
