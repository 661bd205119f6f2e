// The one way a bench states a goal: a line beside its figures,
//   goal: <figure> = <value> <unit> (at most <limit> <unit>)
// that a reader sees and bench/check parses.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace BenchGoal {

enum class Bound { AtMost, AtLeast };

inline void print(std::string_view figure, double value, std::string_view unit, double limit,
                  Bound bound = Bound::AtMost)
{
    const bool met = bound == Bound::AtMost ? value <= limit : value >= limit;
    std::printf("goal: %.*s = %.4g %.*s (%s %.4g %.*s)%s\n", int(figure.size()), figure.data(), value,
                int(unit.size()), unit.data(), bound == Bound::AtMost ? "at most" : "at least", limit,
                int(unit.size()), unit.data(), met ? "" : "  MISSED");
    std::fflush(stdout);
}

} // namespace BenchGoal
