#pragma once

#include <cstdint>

namespace quendal {

// The process's limit on open descriptors; every accepted connection and every file being
// written takes one. A limit without end reads as the largest value.
struct DescriptorLimit {
    std::uint64_t soft = 0;
    std::uint64_t hard = 0;
};

struct DescriptorLimitRaise {
    DescriptorLimit before;
    DescriptorLimit after;
    // The errno value of a refused raise; 0 when the soft limit reached the hard one (or
    // already stood there).
    int error = 0;
};

// Raises the soft limit to the hard one, as servers do at start-up. A desktop session
// usually starts programs with a soft limit of 1,024 and a hard one hundreds of times
// higher: the soft limit is there for old programs that pass descriptors to select(), and
// nothing here does. A hard limit without end is met with the kernel's own ceiling
// (fs.nr_open). A refusal leaves the limit as it was.
DescriptorLimitRaise raiseDescriptorLimit();

} // namespace quendal
