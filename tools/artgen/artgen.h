// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace artgen {

// Faces. The sly face looks and grins towards the left as stored; the game mirrors it for
// rightward motion, so it must never come out symmetric.
QImage drawSlyFace(int width, int height);
QImage drawCheekyFace(int size);

// Round-end pictures and small extras.
QImage drawLove(int width, int height);
QImage drawCongratulation(int width, int height);
QImage drawHeart(int width, int height);
QImage drawBlack(int width, int height);

enum class Icon { Close, Trash, Gear, Tag, Bag, Chain };
QImage drawIcon(Icon icon, int size);

// Backgrounds, by base file name ("praedestinatio", "1_aura", ...).
QImage drawBackground(const QString &name, int width, int height);

// Writers. Each returns an empty string on success, else what went wrong.
QString writePng(const QImage &image, const QString &path);
QString writeJpeg(const QImage &image, const QString &path, int quality, bool progressive);
// One 32-bit image as an uncompressed DIB entry, which every Windows tool accepts.
QString writeIco(const QImage &image, const QString &path);

// One overview picture of the whole set, read back from the written files.
QString writeContactSheet(const QString &resourceDir, const QString &outPath);

// The fonts the pictures are drawn with, and nothing else: makes fontconfig see only these
// files (a Debian package each), so that no other font with the same name stands in. Call it
// before the application object exists. Returns an empty string, else what is missing.
QString useOnlyTheArtFonts(const QString &configFolder);
// After the application object exists: an empty string when every art font is the one Qt
// draws with, else which one it is not.
QString checkTheArtFonts();

// Converts to straight (non-premultiplied) 8-bit RGBA, the layout the PNG writer stores.
QImage toStraightRgba(const QImage &image);

} // namespace artgen
