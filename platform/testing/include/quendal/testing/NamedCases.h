#pragma once

#include <ostream>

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

} // namespace quendal::testing
