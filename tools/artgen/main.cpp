// SPDX-License-Identifier: MIT
// artgen: draws every picture the game ships and writes them into resources/.
//
//   artgen [OUTPUT_DIR]                 write resources/icon and resources/Background
//   artgen --contact-sheet FILE [DIR]   overview of the pictures found in DIR
//   artgen --decode-timing              compare loading an 8-bit and a 16-bit round-end
//                                       picture (prints milliseconds)
//   artgen --only NAME [OUTPUT_DIR]     write just the files whose name contains NAME
//   artgen --compare DIR                draw every picture afresh and compare it with the
//                                       one in DIR, within the tolerance below
#include "artgen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace artgen;

namespace {

struct Output
{
    QString path; // relative to the output directory
    std::function<QString(const QString &file)> write;
};

QImage slyFace()
{
    return drawSlyFace(960, 959);
}

std::vector<Output> outputs()
{
    auto png = [](std::function<QImage()> draw) {
        return [draw](const QString &file) { return writePng(draw(), file); };
    };
    auto jpeg = [](const char *name, int w, int h, bool progressive) {
        const QString n = QString::fromLatin1(name);
        return [n, w, h, progressive](const QString &file) {
            return writeJpeg(drawBackground(n, w, h), file, 84, progressive);
        };
    };
    return {
        {"icon/huaji.png", png(slyFace)},
        {"icon/poe_face_arf-icon.png", png([] { return drawCheekyFace(512); })},
        {"icon/Love.png", png([] { return drawLove(980, 756); })},
        // 8 bits per channel: looks the same as 16 and loads faster at every start.
        {"icon/Congratulation.png", png([] { return drawCongratulation(5000, 1600); })},
        {"icon/delete_64.png", png([] { return drawIcon(Icon::Close, 64); })},
        {"icon/trash_64.png", png([] { return drawIcon(Icon::Trash, 64); })},
        {"icon/gear_64.png", png([] { return drawIcon(Icon::Gear, 64); })},
        {"icon/label_64.png", png([] { return drawIcon(Icon::Tag, 64); })},
        {"icon/buy_64.png", png([] { return drawIcon(Icon::Bag, 64); })},
        {"icon/chain-link.png", png([] { return drawIcon(Icon::Chain, 250); })},
        {"icon/Black.png", png([] { return drawBlack(106, 101); })},
        // PNG data under a .jpg name on purpose: the game refers to it by this name.
        {"icon/Heart.jpg", png([] { return drawHeart(228, 219); })},
        {"icon/bitbug_favicon.ico",
         [](const QString &file) { return writeIco(drawSlyFace(128, 128), file); }},
        {"Background/praedestinatio.jpg", jpeg("praedestinatio", 1920, 1200, false)},
        {"Background/1_aura.jpg", jpeg("1_aura", 1920, 1200, false)},
        {"Background/denebola.jpeg", jpeg("denebola", 1920, 1200, false)},
        {"Background/earth2584-ii.jpg", jpeg("earth2584-ii", 1920, 1200, false)},
        {"Background/eclipse.jpg", jpeg("eclipse", 1920, 1200, false)},
        {"Background/ordinary-morning.jpg", jpeg("ordinary-morning", 1920, 1200, false)},
        {"Background/sojourn.jpg", jpeg("sojourn", 1920, 1200, false)},
        {"Background/carcharoth.jpg", jpeg("carcharoth", 1920, 1200, false)},
        {"Background/test1.jpg", jpeg("test1", 378, 263, true)},
    };
}

int generate(const QString &outDir, const QString &only)
{
    QTextStream err(stderr);
    for (const char *sub : {"icon", "Background"}) {
        if (!QDir().mkpath(outDir + QLatin1Char('/') + QLatin1String(sub))) {
            err << "artgen: cannot create " << outDir << '/' << sub << '\n';
            return 1;
        }
    }
    const auto list = outputs();
    for (const Output &o : list) {
        if (!only.isEmpty() && !o.path.contains(only))
            continue;
        QElapsedTimer t;
        t.start();
        const QString problem = o.write(outDir + QLatin1Char('/') + o.path);
        if (!problem.isEmpty()) {
            err << "artgen: " << problem << '\n';
            return 1;
        }
        err << o.path << "  " << t.elapsed() << " ms\n";
        err.flush();
    }
    // The game bundles the folders whole, so a stray file would ship; just say so.
    QStringList known;
    for (const Output &o : list)
        known << o.path;
    for (const char *sub : {"icon", "Background"}) {
        const QDir d(outDir + QLatin1Char('/') + QLatin1String(sub));
        for (const QString &f : d.entryList(QDir::Files))
            if (!known.contains(QLatin1String(sub) + QLatin1Char('/') + f))
                err << "artgen: warning: unexpected file " << d.filePath(f) << '\n';
    }
    return 0;
}

// Two machines draw the same picture a level apart here and there: Qt picks its pixel routines
// for the CPU (SSE2, AVX2, NEON or plain C, each rounding antialiased edges and gradients its
// own way), and the C library's exp, pow and sin may differ in their last bit between CPUs,
// which now and then tips a value over a rounding step, the more so through JPEG's blocks.
// Anything beyond that is a fault in the generator.
constexpr int toleratedLevels = 4;
constexpr double toleratedShare = 0.02;

int compare(const QString &committedDir)
{
    QTextStream out(stdout);
    QTemporaryDir fresh;
    if (!fresh.isValid())
        return 1;
    int failures = 0;
    for (const Output &o : outputs()) {
        const QString drawn = fresh.filePath(QFileInfo(o.path).fileName());
        const QString problem = o.write(drawn);
        const QImage a = QImage(drawn).convertToFormat(QImage::Format_ARGB32);
        const QImage b =
            QImage(committedDir + QLatin1Char('/') + o.path).convertToFormat(QImage::Format_ARGB32);
        if (!problem.isEmpty() || a.isNull() || b.isNull() || a.size() != b.size()) {
            out << o.path << ": cannot compare " << problem << '\n';
            ++failures;
            continue;
        }
        qint64 differing = 0;
        int worst = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                const int d = std::max({std::abs(qRed(la[x]) - qRed(lb[x])),
                                        std::abs(qGreen(la[x]) - qGreen(lb[x])),
                                        std::abs(qBlue(la[x]) - qBlue(lb[x])),
                                        std::abs(qAlpha(la[x]) - qAlpha(lb[x]))});
                differing += d > 0;
                worst = std::max(worst, d);
            }
        }
        const double share = double(differing) / (qint64(a.width()) * a.height());
        const bool within = worst <= toleratedLevels && share <= toleratedShare;
        failures += !within;
        out << o.path << ": " << (within ? "" : "BEYOND TOLERANCE, ") << differing
            << " pixels differ (" << QString::number(share * 100, 'f', 3) << " %), by up to "
            << worst << " levels\n";
    }
    out << "tolerated: up to " << toleratedLevels << " levels in up to " << toleratedShare * 100
        << " % of a picture's pixels\n";
    return failures == 0 ? 0 : 1;
}

double medianLoadMs(const QString &file, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        QImage img(file);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (img.isNull())
            return -1.0;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

int decodeTiming()
{
    QTextStream out(stdout);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QImage img = drawCongratulation(5000, 1600);
    const QString f8 = dir.filePath(QStringLiteral("c8.png"));
    const QString f16 = dir.filePath(QStringLiteral("c16.png"));
    if (!writePng(img, f8).isEmpty() ||
        !writePng(img.convertToFormat(QImage::Format_RGBA64), f16).isEmpty())
        return 1;
    const int runs = 7;
    const double t8 = medianLoadMs(f8, runs);
    const double t16 = medianLoadMs(f16, runs);
    out << "Congratulation.png decode, median of " << runs << " runs\n";
    out << "  8-bit : " << QString::number(t8, 'f', 1) << " ms, " << QFileInfo(f8).size()
        << " bytes\n";
    out << "  16-bit: " << QString::number(t16, 'f', 1) << " ms, " << QFileInfo(f16).size()
        << " bytes\n";
    out << "  ratio 16-bit/8-bit: " << QString::number(t16 / t8, 'f', 2) << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir fontConfig;
    const QString missing = fontConfig.isValid() ? useOnlyTheArtFonts(fontConfig.path())
                                                 : QStringLiteral("no temporary folder");
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "artgen: %s\n", qPrintable(missing));
        return 1;
    }
    QGuiApplication app(argc, argv);
    const QString wrong = checkTheArtFonts();
    if (!wrong.isEmpty()) {
        std::fprintf(stderr, "artgen: %s\n", qPrintable(wrong));
        return 1;
    }
    QStringList args = app.arguments().mid(1);

    QString outDir = QStringLiteral(ARTGEN_DEFAULT_OUTPUT);
    QString sheet;
    QString only;
    QString committed;
    bool timing = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--contact-sheet") && i + 1 < args.size()) {
            sheet = args[++i];
        } else if (a == QLatin1String("--compare") && i + 1 < args.size()) {
            committed = args[++i];
        } else if (a == QLatin1String("--only") && i + 1 < args.size()) {
            only = args[++i];
        } else if (a == QLatin1String("--decode-timing")) {
            timing = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "usage: artgen [--only NAME] [--contact-sheet FILE] "
                                 "[--compare DIR] [--decode-timing] [OUTPUT_DIR]\n");
            return 2;
        } else {
            outDir = a;
        }
    }
    if (timing)
        return decodeTiming();
    if (!committed.isEmpty())
        return compare(committed);
    if (!sheet.isEmpty()) {
        const QString problem = writeContactSheet(outDir, sheet);
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "artgen: %s\n", qPrintable(problem));
            return 1;
        }
        return 0;
    }
    return generate(outDir, only);
}
