// SPDX-License-Identifier: MIT
#include "referenceview.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

ReferenceView::ReferenceView(Background mode)
{
    if (mode == Background::StyleSheet) {
        // The sheet's selector matches this object name, and a QWidget subclass shows a sheet
        // background only with WA_StyledBackground. The background pixmap stays null here, which
        // makes paintEvent skip its own tiling.
        setObjectName(QStringLiteral("MainWindow"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral(
            "#MainWindow { background-image: url(:/Background/praedestinatio.jpg);}"));
    } else {
        background = QPixmap(QStringLiteral(":/Background/praedestinatio.jpg"));
    }
}

void ReferenceView::setBackground(const QPixmap &picture)
{
    background = picture;
    update();
}

void ReferenceView::setSprite(const QImage &picture, int size)
{
    sprite = QPixmap::fromImage(
        picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void ReferenceView::addSprite(QPoint topLeft, QPoint velocity)
{
    // The rectangle takes the sprite's size at this moment, so setSprite must come first: with a
    // null pixmap it would be empty and paintEvent would never draw it.
    sprites.add(QRect(topLeft, sprite.size()), velocity);
}

void ReferenceView::advance()
{
    sprites.advance(*this);
}

void ReferenceView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (!background.isNull()) {
        // Keeps the tiles anchored to the widget's origin whatever part is repainted: with a
        // picture 800 wide, a dirty x of 850 starts at its column 50.
        const QPoint offset(dirty.x() % background.width(), dirty.y() % background.height());
        painter.drawTiledPixmap(dirty, background, offset);
    }
    for (const BouncingSprites::Sprite &s : sprites.all()) {
        if (dirty.intersects(s.place))
            painter.drawPixmap(s.place.topLeft(), sprite);
    }
}
