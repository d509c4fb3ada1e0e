// SPDX-License-Identifier: MIT
#include "probestartup.h"

#include "benchsupport.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

qint64 nsSinceSpawn()
{
    const char *spawned = std::getenv(spawnTimeVariable);
    if (!spawned)
        return -1;
    // The variable holds decimal nanoseconds and must come from the same clock as monotonicNs, or
    // the difference means nothing: 5000 read at 7500 gives 2500.
    return monotonicNs() - std::strtoll(spawned, nullptr, 10);
}

void printProbeResult(qint64 firstFrameNs, int sprites)
{
    std::printf("first_frame_ns=%lld peak_rss_kb=%ld sprites=%d\n",
                static_cast<long long>(firstFrameNs), peakRssKb(), sprites);
    std::fflush(stdout);
}

} // namespace bench
