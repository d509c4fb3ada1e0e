// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_TESTTIME_H
#define PELLMOOR_TESTTIME_H

#include <QtGlobal>

// A test's own time limit on this machine: PELLMOOR_TIME_SCALE, which the build puts in every
// test's environment, stretches it for a slow, loaded or emulated machine.
inline int scaledMs(int ms)
{
    static const int scale = qMax(1, qEnvironmentVariableIntValue("PELLMOOR_TIME_SCALE"));
    return ms * scale;
}

#endif
