// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_ALLOCATIONCOUNTER_H
#define PELLMOOR_ALLOCATIONCOUNTER_H

#include <cstddef>

// Number of global operator new calls so far in this program. Linking allocationcounter.cpp
// replaces the global allocation functions with counting ones.
namespace bench {
std::size_t allocationCount();
}

#endif
