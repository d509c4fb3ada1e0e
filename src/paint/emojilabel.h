// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_EMOJILABEL_H
#define PELLMOOR_EMOJILABEL_H

#include <QLabel>
#include <QPixmap>

#include <memory>

// Paints like a QLabel with scaled contents, from a smooth-scaled copy shared by every label
// that shows the picture at that size. From mirroredFromPixels the mirror image is the exact
// mirror of the other way's copy, so a large emoji turns without a rescale; below it each way
// is scaled from its own picture, exactly as QLabel does.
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
