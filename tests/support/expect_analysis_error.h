#pragma once

#include "analysis/analysis_error.h"

#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

namespace tagskop::testing {

// Expects action to end with an AnalysisError whose message is text. An
// action that ends normally is a failure, reported with what it returned.
template <typename Action> void ExpectAnalysisError(Action&& action, std::string_view text)
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Action>>) {
            action();
            ADD_FAILURE() << "no AnalysisError";
        } else {
            ADD_FAILURE() << "no AnalysisError; the result " << ::testing::PrintToString(action());
        }
    } catch (const AnalysisError& error) {
        EXPECT_EQ(std::string_view(error.what()), text);
    }
}

} // namespace tagskop::testing
