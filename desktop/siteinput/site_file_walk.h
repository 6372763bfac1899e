#pragma once
// What the two site-file layouts share in their walks: each layout is
// written once as a function template over the direction (a writer that
// appends lines, a reader that takes them back), and these helpers keep the
// lists in step on both sides. Private to the library.

#include <algorithm>

namespace vesk::siteinput::walk {

// The rule line both layouts put between their blocks.
inline constexpr const char* kRuleLine = "----------------------------------------\n";

// Items 1..n of a list: the reader appends each as it reads it (so a count
// can never reserve more than the file holds), the writer visits those it
// has.
template <class IO, class Vector, class Each>
void Items(IO&, Vector& items, int n, Each&& each) {
    if constexpr (IO::kReading) {
        items.clear();
        for (int i = 1; i <= n; ++i) each(i, items.emplace_back());
    } else {
        n = std::min(n, static_cast<int>(items.size()));
        for (int i = 1; i <= n; ++i) each(i, items[static_cast<std::size_t>(i - 1)]);
    }
}

int SizeOf(const auto& items) { return static_cast<int>(items.size()); }

}  // namespace vesk::siteinput::walk
