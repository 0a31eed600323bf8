#include "analysis/cp1252.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tagskop {
namespace {

struct Cp1252Case {
    const char* name;
    std::uint8_t byte;
    const char* utf8;
};

class Cp1252 : public ::testing::TestWithParam<Cp1252Case> {};

TEST_P(Cp1252, DecodesTheByteToItsCharacter)
{
    char text[kMaxCp1252Utf8];
    EXPECT_EQ(std::string(text, PutCp1252(text, GetParam().byte)), GetParam().utf8);
}

// Every byte the code page maps away from Latin-1, the five it leaves
// undefined (kept as C1 controls), and the bytes on either side of the range.
INSTANTIATE_TEST_SUITE_P(Bytes, Cp1252,
                         ::testing::Values(Cp1252Case{"Byte7F", 0x7F, "\x7F"},
                                           Cp1252Case{"Byte80", 0x80, "\xE2\x82\xAC"}, // U+20AC euro sign
                                           Cp1252Case{"Byte81", 0x81, "\xC2\x81"},     // undefined
                                           Cp1252Case{"Byte82", 0x82, "\xE2\x80\x9A"}, // U+201A
                                           Cp1252Case{"Byte83", 0x83, "\xC6\x92"},     // U+0192
                                           Cp1252Case{"Byte84", 0x84, "\xE2\x80\x9E"}, // U+201E
                                           Cp1252Case{"Byte85", 0x85, "\xE2\x80\xA6"}, // U+2026
                                           Cp1252Case{"Byte86", 0x86, "\xE2\x80\xA0"}, // U+2020
                                           Cp1252Case{"Byte87", 0x87, "\xE2\x80\xA1"}, // U+2021
                                           Cp1252Case{"Byte88", 0x88, "\xCB\x86"},     // U+02C6
                                           Cp1252Case{"Byte89", 0x89, "\xE2\x80\xB0"}, // U+2030
                                           Cp1252Case{"Byte8A", 0x8A, "\xC5\xA0"},     // U+0160
                                           Cp1252Case{"Byte8B", 0x8B, "\xE2\x80\xB9"}, // U+2039
                                           Cp1252Case{"Byte8C", 0x8C, "\xC5\x92"},     // U+0152
                                           Cp1252Case{"Byte8D", 0x8D, "\xC2\x8D"},     // undefined
                                           Cp1252Case{"Byte8E", 0x8E, "\xC5\xBD"},     // U+017D
                                           Cp1252Case{"Byte8F", 0x8F, "\xC2\x8F"},     // undefined
                                           Cp1252Case{"Byte90", 0x90, "\xC2\x90"},     // undefined
                                           Cp1252Case{"Byte91", 0x91, "\xE2\x80\x98"}, // U+2018
                                           Cp1252Case{"Byte92", 0x92, "\xE2\x80\x99"}, // U+2019
                                           Cp1252Case{"Byte93", 0x93, "\xE2\x80\x9C"}, // U+201C
                                           Cp1252Case{"Byte94", 0x94, "\xE2\x80\x9D"}, // U+201D
                                           Cp1252Case{"Byte95", 0x95, "\xE2\x80\xA2"}, // U+2022
                                           Cp1252Case{"Byte96", 0x96, "\xE2\x80\x93"}, // U+2013
                                           Cp1252Case{"Byte97", 0x97, "\xE2\x80\x94"}, // U+2014
                                           Cp1252Case{"Byte98", 0x98, "\xCB\x9C"},     // U+02DC
                                           Cp1252Case{"Byte99", 0x99, "\xE2\x84\xA2"}, // U+2122
                                           Cp1252Case{"Byte9A", 0x9A, "\xC5\xA1"},     // U+0161
                                           Cp1252Case{"Byte9B", 0x9B, "\xE2\x80\xBA"}, // U+203A
                                           Cp1252Case{"Byte9C", 0x9C, "\xC5\x93"},     // U+0153
                                           Cp1252Case{"Byte9D", 0x9D, "\xC2\x9D"},     // undefined
                                           Cp1252Case{"Byte9E", 0x9E, "\xC5\xBE"},     // U+017E
                                           Cp1252Case{"Byte9F", 0x9F, "\xC5\xB8"},     // U+0178
                                           Cp1252Case{"ByteA0", 0xA0, "\xC2\xA0"},
                                           Cp1252Case{"ByteFC", 0xFC, "\xC3\xBC"},
                                           Cp1252Case{"ByteFF", 0xFF, "\xC3\xBF"}),
                         testing::CaseName());

} // namespace
} // namespace tagskop
