// SPDX-License-Identifier: MIT
#include "storenotice.h"

#include <QGridLayout>
#include <QScreen>
#include <QStringList>

#include <cstdio>

StoreNotice::StoreNotice(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("storeNotice"));
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral(
        "QLabel { color: white; background-color: rgba(60, 0, 30, 215);"
        " border: 2px solid rgb(255, 16, 120); border-radius: 8px; padding: 10px 16px; }"));
}

StoreNotice *StoreNotice::tell(StoreNotice *notice, QGridLayout *layout, const QString &text)
{
    if (!notice && text.isEmpty())
        return nullptr;
    if (!notice) {
        notice = new StoreNotice(layout->parentWidget());
        layout->addWidget(notice, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    }
    if (!text.isEmpty() && text != notice->full) {
        std::fprintf(stderr, "Pellmoor: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    notice->full = text;
    notice->fit(text);
    notice->setVisible(!text.isEmpty());
    return notice;
}

// Takes the size its text needs, as wide as a short text or as the screen allows, and holds
// it: a word-wrapped label left to the layout is squeezed to a line or less as soon as the
// congratulation or the Love picture claims the middle of the window.
void StoreNotice::fit(const QString &text)
{
    constexpr int widest = 900;
    constexpr int narrowest = 560;
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const int frame = width() - contentsRect().width();
    const QScreen *shownOn = screen();
    const int screenWidth = shownOn ? shownOn->availableGeometry().width() - 40 : widest;
    const int most = qMax(qMin(widest, screenWidth), frame + 1);
    const int oneLine = metrics.horizontalAdvance(text) + frame + 1;
    const int lineWidth = qBound(qMin(narrowest, most), oneLine, most);
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words)
        if (metrics.horizontalAdvance(word) > lineWidth - frame)
            word = metrics.elidedText(word, Qt::ElideMiddle, lineWidth - frame);
    setText(words.join(QLatin1Char(' ')));
    setFixedSize(lineWidth, heightForWidth(lineWidth));
}
