#pragma once

#include "analysis/byte_order.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace tagskop::testing {

// What a case is called in the test list: its own name, a text or a byte
// order. A case run in both byte orders is called by its name and the
// file's mark, as Name_II and Name_MM.
inline std::string NameOf(const char* text)
{
    return text;
}

inline std::string NameOf(ByteOrder order)
{
    return order == ByteOrder::Big ? "BigEndian" : "LittleEndian";
}

template <typename Case>
requires requires(const Case& c)
{
    std::string(c.name);
}
std::string NameOf(const Case& c)
{
    return std::string(c.name);
}

template <typename Case> std::string NameOf(const std::tuple<Case, ByteOrder>& inOrder)
{
    return NameOf(std::get<0>(inOrder)) + (std::get<1>(inOrder) == ByteOrder::Big ? "_MM" : "_II");
}

// Names the cases of INSTANTIATE_TEST_SUITE_P, as its last argument.
struct CaseName {
    template <typename Param> std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return NameOf(info.param);
    }
};

} // namespace tagskop::testing
