#pragma once

// Readable names for value-parameterised tests: each case of a table carries its own name
// (letters, digits and '_'), and the test is named after it instead of after its index or bytes.
//
//   struct Case { const char* name; int input; };
//   INSTANTIATE_TEST_SUITE_P(Inputs, MySuite, testing::Values(Case{"Empty", 0}), test::CaseName{});

#include <gtest/gtest.h>

#include <string>

namespace clicksmith::test {

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& c) const {
        return std::string(c.param.name);
    }
};

} // namespace clicksmith::test
