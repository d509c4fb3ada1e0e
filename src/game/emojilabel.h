// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_EMOJILABEL_H
#define PELLMOOR_EMOJILABEL_H

#include <QLabel>
#include <QPixmap>

// The label that shows one emoji. It paints exactly like a QLabel with scaled contents, but the
// scaled picture comes from a cache shared by all emojis: turning an emoji at a wall or
// splitting one then finds the picture of its size ready instead of scaling the full picture
// again, and emojis of one size share one scaled copy.
class EmojiLabel : public QLabel
{
    Q_OBJECT

public:
    explicit EmojiLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool paintsPlainPicture() const;
    const QPixmap &scaledPicture(const QSize &pixels);

    QPixmap scaled;
    qint64 scaledFrom = 0;
};

#endif
