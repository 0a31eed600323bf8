#include "intake/error_box_text.h"

#include <gtest/gtest.h>

namespace tagskop {
namespace {

TEST(ErrorBoxText, FullStopOnlyAfterACharacterThatSortsAfterIt)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Gleitkommadivision durch Null", "Gleitkommadivision durch Null."},
        {"Ungültiges Argument zum Codieren des Datums", "Ungültiges Argument zum Codieren des Datums."},
        {"Fehler 5", "Fehler 5."},
        {"Größe ü", "Größe ü."},
        {"schon zu Ende.", "schon zu Ende."},
        {"in Klammern (x)", "in Klammern (x)"},
        {"Strich -", "Strich -"},
        {"", ""},
    };
    for (const auto& [error, shown] : cases)
        EXPECT_EQ(ErrorBoxText(error), shown) << error;
}

} // namespace
} // namespace tagskop
