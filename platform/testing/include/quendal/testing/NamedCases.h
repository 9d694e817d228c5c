#pragma once

#include <ostream>
#include <string>

namespace quendal::testing {

// Table-driven tests give every case a `name`. GoogleTest prints a parameter when it lists
// the test, and without this it dumps the case's raw bytes into the test's name. Bring it
// into a test's namespace with `using quendal::testing::PrintTo;`.
template <typename Case>
    requires requires(const Case& testCase, std::ostream& out) { out << testCase.name; }
void PrintTo(const Case& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// Names each instantiated case after its `name`: the last argument of INSTANTIATE_TEST_SUITE_P.
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace quendal::testing
