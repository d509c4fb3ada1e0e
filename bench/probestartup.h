// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_PROBESTARTUP_H
#define PELLMOOR_PROBESTARTUP_H

#include <QtGlobal>

// The start-up probes are started by the benchmark with the moment of their start in the
// environment; they answer on standard output with one line the benchmark parses.
namespace bench {

// Environment variable holding the spawn time (monotonicNs) set by the benchmark.
constexpr const char *spawnTimeVariable = "PELLMOOR_BENCH_SPAWN_NS";

// Nanoseconds since the benchmark started this process, or -1 when it did not.
qint64 nsSinceSpawn();
// Prints "first_frame_ns=<n> peak_rss_kb=<k> sprites=<s>".
void printProbeResult(qint64 firstFrameNs, int sprites);

} // namespace bench

#endif
