#include "platform/users_locale.h"

#include <clocale>
#include <initializer_list>

namespace tagskop {

void TakeUsersLocale()
{
    static const bool taken = [] {
        for (const int category : {LC_CTYPE, LC_NUMERIC, LC_TIME, LC_MESSAGES})
            std::setlocale(category, "");
        return true;
    }();
    static_cast<void>(taken);
}

} // namespace tagskop
