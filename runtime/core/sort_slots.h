// Control slots put in order, for the core's own use.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace rt {

// An insertion sort, stable: slots that compare equal keep their stored
// order. A form holds a handful of controls, and this is a fraction of
// std::sort's code in the Windows build.
template <class Before>
void SortSlots(std::vector<std::size_t>& slots, Before before) {
  for (std::size_t i = 1; i < slots.size(); ++i)
    for (std::size_t j = i; j > 0 && before(slots[j], slots[j - 1]); --j) std::swap(slots[j], slots[j - 1]);
}

}  // namespace rt
