// SPDX-License-Identifier: MIT
#include "extrememory.h"

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QtGlobal>

#include <memory>

namespace bench {

namespace {

std::unique_ptr<QProcess> startProbe(const QString &side, int seconds)
{
    auto process = std::make_unique<QProcess>();
    // The probe's errors show up on this program's own error stream, while its standard output
    // stays readable for finish().
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Returns without waiting for the probe, which lets two of them run at once. A failed start
    // shows only in finish().
    process->start(QCoreApplication::applicationDirPath() +
                       QStringLiteral("/pellmoor_probe_extreme"),
                   {side, QString::number(seconds)});
    return process;
}

ExtremeSide finish(QProcess &process, int seconds)
{
    ExtremeSide side;
    // Allows two minutes beyond the run: 60 seconds gives 180000 ms. On a timeout or a nonzero
    // exit code the side keeps its zeros and ok stays false.
    if (!process.waitForFinished((seconds + 120) * 1000) || process.exitCode() != 0)
        return side;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    for (const QByteArray &field : fields) {
        const QList<QByteArray> pair = field.split('=');
        // A field rss_end_kb=204800 becomes 200 MB. A missing or unreadable number becomes 0; the
        // curve is no single number and is taken as text below.
        const double mb = pair.value(1).toLong() / 1024.0;
        if (pair.value(0) == "rss_half_kb")
            side.halfMb = mb;
        else if (pair.value(0) == "rss_end_kb")
            side.endMb = mb;
        else if (pair.value(0) == "peak_rss_kb")
            side.peakMb = mb;
        else if (pair.value(0) == "rss_curve_mb")
            side.curve = pair.value(1);
    }
    // A figure that was absent or unreadable is still 0, so it makes the side not ok.
    side.ok = side.halfMb > 0 && side.endMb > 0 && side.peakMb > 0;
    return side;
}

} // namespace

double ExtremeSide::swingMbFrom(int second) const
{
    double low = 0;
    double high = 0;
    bool any = false;
    const QList<QByteArray> samples = curve.split(',');
    // Sample i was taken at (i + 1) * 10 seconds: from second 30 on, samples 0 and 1 are skipped
    // and sample 2 is the first used.
    for (int i = 0; i < samples.size(); ++i) {
        // The probe samples every ten seconds, the first at ten.
        if ((i + 1) * 10 < second)
            continue;
        const double mb = samples.at(i).toDouble();
        // The first sample used sets both bounds; starting from low = 0 would report the highest
        // size instead of the swing. With no sample in range the result is 0.
        low = any ? qMin(low, mb) : mb;
        high = any ? qMax(high, mb) : mb;
        any = true;
    }
    return high - low;
}

ExtremeMemory measureExtremeMemory(int seconds)
{
    // Side by side, so that a change of machine load hits both alike.
    const std::unique_ptr<QProcess> game = startProbe(QStringLiteral("game"), seconds);
    const std::unique_ptr<QProcess> reference = startProbe(QStringLiteral("reference"), seconds);
    ExtremeMemory result;
    result.seconds = seconds;
    // Both probes are already running, so waiting for them in turn does not put one run after the
    // other.
    result.game = finish(*game, seconds);
    result.reference = finish(*reference, seconds);
    return result;
}

} // namespace bench
