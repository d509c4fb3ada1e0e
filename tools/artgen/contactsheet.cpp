// SPDX-License-Identifier: MIT
#include "artgen.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>

namespace artgen {

namespace {

// Builds one labelled picture from the artwork files on disk: a grid of icons on top, a grid of
// backgrounds below. Each file is loaded, scaled to fit its cell and captioned with its name and
// real size. The first file that cannot be read ends the work with a message, and no sheet is
// written; otherwise the result of writePng is passed on. Text is drawn with QPainter, so a
// QGuiApplication has to exist by then.
void checkerboard(QPainter &p, const QRect &r)
{
    const int s = 10;
    // The clip must not outlast this call, or it would hide the caption and the strip drawn below
    // the box.
    p.save();
    p.setClipRect(r);
    for (int y = r.top(); y < r.bottom(); y += s)
        for (int x = r.left(); x < r.right(); x += s)
            p.fillRect(x, y, s, s,
                       ((x - r.left()) / s + (y - r.top()) / s) % 2 ? QColor(204, 204, 204)
                                                                    : QColor(245, 245, 245));
    p.restore();
}

QFont labelFont(int px, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the text within the fixed caption rectangles whatever the screen
    // resolution.
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The result fits inside w by h but can be smaller in one direction, so callers place things by
// its actual size.
QImage scaled(const QImage &img, int w, int h)
{
    return img.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QString writeContactSheet(const QString &resourceDir, const QString &outPath)
{
    // The star has to stay first, because the loop below adds the mirrored copy to entry 0.
    const QStringList icons = {"icon/huaji.png",         "icon/poe_face_arf-icon.png",
                               "icon/Love.png",          "icon/Congratulation.png",
                               "icon/delete_64.png",     "icon/trash_64.png",
                               "icon/gear_64.png",       "icon/label_64.png",
                               "icon/buy_64.png",        "icon/chain-link.png",
                               "icon/Black.png",         "icon/Heart.jpg",
                               "icon/bitbug_favicon.ico"};
    const QStringList backgrounds = {
        "Background/praedestinatio.jpg", "Background/1_aura.jpg",
        "Background/denebola.jpeg",      "Background/earth2584-ii.jpg",
        "Background/eclipse.jpg",        "Background/ordinary-morning.jpg",
        "Background/sojourn.jpg",        "Background/carcharoth.jpg",
        "Background/test1.jpg"};

    const int width = 1640;
    const int cellW = 320, cellH = 330;
    const int iconCols = 5;
    // Rounded up so that a part-filled row counts: 13 icons in 5 columns give (13 + 4) / 5 = 3
    // rows. The sheet height follows from the row counts, so a longer list makes room for itself.
    const int iconRows = (icons.size() + iconCols - 1) / iconCols;
    const int bgW = 520, bgH = 325, bgCols = 3;
    const int bgRows = (backgrounds.size() + bgCols - 1) / bgCols;
    const int top = 70;
    const int height = top + iconRows * cellH + 40 + bgRows * (bgH + 40) + 20;

    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(58, 62, 72));
    // Declared after the sheet, so an early return destroys the painter before the image it paints
    // on.
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setPen(Qt::white);
    p.setFont(labelFont(30, true));
    p.drawText(QRect(20, 10, width - 40, 50), Qt::AlignVCenter, QStringLiteral("Pellmoor artwork"));

    // Kept for the whole run, since both faces are drawn again on every background.
    const QImage star(QDir(resourceDir).filePath(QStringLiteral("icon/huaji.png")));
    const QImage cheeky(QDir(resourceDir).filePath(QStringLiteral("icon/poe_face_arf-icon.png")));

    for (int i = 0; i < icons.size(); ++i) {
        const QImage img(QDir(resourceDir).filePath(icons[i]));
        if (img.isNull())
            return QStringLiteral("cannot read ") + icons[i];
        const int cx = 20 + (i % iconCols) * cellW;
        const int cy = top + (i / iconCols) * cellH;
        const QRect box(cx, cy, cellW - 20, 200);
        checkerboard(p, box);
        // Leaves at least 5 pixels of checkerboard on each side, which also shows through wherever
        // the icon is transparent.
        const QImage big = scaled(img, box.width() - 10, box.height() - 10);
        p.drawImage(box.center() - QPoint(big.width() / 2, big.height() / 2), big);
        // Set again for each icon, because the note beside the mirrored star leaves the pen grey
        // and the font small.
        p.setPen(Qt::white);
        p.setFont(labelFont(15));
        p.drawText(QRect(cx, cy + 202, cellW - 20, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1  %2x%3")
                       .arg(QFileInfo(icons[i]).fileName())
                       .arg(img.width())
                       .arg(img.height()));
        // The sizes a toolbar shows, on a plain light toolbar colour.
        const QRect strip(cx, cy + 228, cellW - 20, 70);
        p.fillRect(strip, QColor(239, 239, 239));
        // The copies start 10, 52 and 106 pixels into the strip, each step being the size plus a
        // gap of 18. That leaves x at 172, where the mirrored star's offsets begin.
        int x = strip.left() + 10;
        for (int s : {24, 36, 48}) {
            const QImage small = scaled(img, s, s);
            p.drawImage(QPoint(x, strip.center().y() - small.height() / 2), small);
            x += s + 18;
        }
        if (i == 0) {
            // The star as it moves right: mirrored.
            const QImage m = scaled(img, 48, 48).mirrored(true, false);
            p.drawImage(QPoint(x + 10, strip.center().y() - m.height() / 2), m);
            p.setPen(QColor(90, 90, 90));
            p.setFont(labelFont(11));
            p.drawText(QRect(x + 62, strip.top(), 80, strip.height()), Qt::AlignVCenter,
                       QStringLiteral("mirrored\n(moving right)"));
        }
    }

    const int by = top + iconRows * cellH + 20;
    for (int i = 0; i < backgrounds.size(); ++i) {
        const QImage img(QDir(resourceDir).filePath(backgrounds[i]));
        if (img.isNull())
            return QStringLiteral("cannot read ") + backgrounds[i];
        const int cx = 20 + (i % bgCols) * (bgW + 20);
        const int cy = by + (i / bgCols) * (bgH + 40);
        // The 25 pixels taken off the height hold the caption, so even a full-height thumbnail of
        // 300 keeps its text inside the 325 of the cell.
        const QImage thumb = scaled(img, bgW, bgH - 25);
        p.drawImage(cx, cy, thumb);
        // Both faces on top, to judge whether they stand out.
        if (!star.isNull() && !cheeky.isNull()) {
            // Offsets count from the thumbnail's own right and bottom edges, as it may be narrower
            // than the cell. The star covers 130 to 66 pixels from the right and the other face 56
            // to 16, so they do not overlap.
            const QImage s = scaled(star, 64, 64);
            const QImage c = scaled(cheeky, 40, 40);
            p.drawImage(cx + thumb.width() - 130, cy + thumb.height() - 84, s);
            p.drawImage(cx + thumb.width() - 56, cy + thumb.height() - 64, c);
        }
        p.setPen(Qt::white);
        p.setFont(labelFont(15));
        p.drawText(QRect(cx, cy + thumb.height() + 2, bgW, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1  %2x%3")
                       .arg(QFileInfo(backgrounds[i]).fileName())
                       .arg(img.width())
                       .arg(img.height()));
    }
    // Painting is finished before the sheet is handed to the writer.
    p.end();
    return writePng(sheet, outPath);
}

} // namespace artgen
