#pragma once

#include "analysis/byte_order.h"
#include "tests/support/structure_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace tagskop::anatomy::testing {

// One of the four forms of a file: either byte order, classic or BigTIFF.
struct FileForm {
    ByteOrder order;
    bool bigTiff;

    tagskop::testing::StructureBuilder Builder() const { return {order, bigTiff}; }
    // The type of an offset of a child IFD as writers store it.
    std::uint16_t OffsetType() const { return bigTiff ? 18 : 4; }
};

inline auto EveryFileForm()
{
    return ::testing::Values(FileForm{ByteOrder::Little, false}, FileForm{ByteOrder::Big, false},
                             FileForm{ByteOrder::Little, true}, FileForm{ByteOrder::Big, true});
}

struct FileFormName {
    std::string operator()(const ::testing::TestParamInfo<FileForm>& info) const
    {
        return std::string(info.param.bigTiff ? "BigTiff" : "Classic")
            + (info.param.order == ByteOrder::Big ? "_MM" : "_II");
    }
};

} // namespace tagskop::anatomy::testing
