#pragma once

// Readable names for value-parameterised tests, in the place of the index and of the raw bytes
// of the parameter (CTest shows the name; tests/CMakeLists.txt turns its value printing off).
//
//   struct Case { const char* name; int input; };
//   INSTANTIATE_TEST_SUITE_P(Inputs, MySuite, testing::Values(Case{"empty file", 0}),
//                            test::CaseName{});                    // -> Inputs/MySuite.X/EmptyFile
//   INSTANTIATE_TEST_SUITE_P(Sizes, Other, testing::Values(...),
//                            test::NamedBy([](const Size& s) { return "Size" + std::to_string(s.n);
//                            }));

#include <gtest/gtest.h>

#include <QString>

#include <cctype>
#include <string>
#include <string_view>

namespace clicksmith::test {

// A test name from free text: words joined in CamelCase, digits and letters kept, everything
// else dropped ("index past the end" -> "IndexPastTheEnd", "dpi_stage_3" -> "DpiStage3").
inline std::string Identifier(std::string_view text) {
    std::string out;
    bool upper = true;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalnum(u)) {
            out += upper ? char(std::toupper(u)) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out.empty() ? std::string("Case") : out;
}

inline std::string Identifier(const char* text) {
    return Identifier(std::string_view(text));
}

inline std::string Identifier(const QString& text) {
    return Identifier(text.toStdString());
}

// Names each case by its `name` member.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& c) const {
        return Identifier(c.param.name);
    }
};

// Names each case by `label(case)`, with its index after it so that equal labels stay apart.
template <class Label>
auto NamedBy(Label label) {
    return [label](const auto& c) {
        return Identifier(label(c.param)) + "_" + std::to_string(c.index);
    };
}

} // namespace clicksmith::test
