#pragma once

#include "analysis/byte_order.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tagskop {

// A byte order in test messages, as the file's mark.
inline void PrintTo(ByteOrder order, std::ostream* os)
{
    *os << (order == ByteOrder::Big ? "MM" : "II");
}

namespace testing {

// Both byte orders, little first, for a case that must hold in each.
inline auto BothByteOrders()
{
    return ::testing::Values(ByteOrder::Little, ByteOrder::Big);
}

} // namespace testing
} // namespace tagskop
