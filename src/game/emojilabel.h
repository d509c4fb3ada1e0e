// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_EMOJILABEL_H
#define PELLMOOR_EMOJILABEL_H

#include <QLabel>

#include <memory>

// The label that shows one emoji. It paints exactly like a QLabel with scaled contents, but
// holds a smooth-scaled copy shared with every other label that shows the same picture at the
// same size, instead of a copy of its own.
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

    std::shared_ptr<const QPixmap> scaled;
    qint64 scaledFrom = 0;
};

#endif
