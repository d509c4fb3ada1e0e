// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_EMOJILABEL_H
#define PELLMOOR_EMOJILABEL_H

#include <QLabel>
#include <QPixmap>

#include <memory>

// The label that shows one emoji. It paints like a QLabel with scaled contents, but holds a
// smooth-scaled copy shared with every other label that shows the same picture at the same
// size, instead of a copy of its own.
//
// Told that one picture is the other's mirror image, it shows the mirror image at large sizes
// as the exact mirror of the other's copy, so that turning a large emoji mirrors a copy instead
// of scaling a picture. Such a copy can differ from one scaled from the mirror image by a few
// levels per channel, as the smooth scaler is not symmetric. Below mirroredFromPixels a copy
// costs little to scale, and each way is scaled from its own picture, exactly as QLabel does.
class EmojiLabel : public QLabel
{
    Q_OBJECT

public:
    // 256 x 256 device pixels: above the game's default sizes, below most of the largest.
    static constexpr int mirroredFromPixels = 256 * 256;

    explicit EmojiLabel(QWidget *parent = nullptr);

    void setMirrorPair(const QPixmap &plain, const QPixmap &mirrored);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool paintsPlainPicture(const QPixmap &shown) const;
    bool mirrorsPlainCopy(const QPixmap &shown, const QSize &pixels) const;
    const QPixmap &scaledPicture(const QPixmap &source, const QSize &pixels, bool mirrored);

    std::shared_ptr<const QPixmap> scaled;
    qint64 scaledFrom = 0;
    bool scaledMirrored = false;
    QPixmap pairPlain;
    qint64 pairMirroredKey = 0;
};

#endif
