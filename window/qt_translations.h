#pragma once

class QCoreApplication;

namespace tagskop {

// Puts Qt's own texts (the open dialog's labels and buttons, the message
// box's button) into the language of the user's regional settings, where Qt
// has a translation for it; English stays otherwise.
void LoadQtTranslations(QCoreApplication& application);

} // namespace tagskop
