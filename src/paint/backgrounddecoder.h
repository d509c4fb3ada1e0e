// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_BACKGROUNDDECODER_H
#define PELLMOOR_BACKGROUNDDECODER_H

#include <QObject>
#include <QtGlobal>
#if QT_CONFIG(thread)
#include <QThreadPool>
#endif

class QImage;
class QSize;

// Decodes a picture off the GUI thread ahead of its use and files it in QPixmapCache where
// QPixmap's own loading looks for it, so that a style sheet naming it later costs no decode.
// A Qt without threads, as in a browser, decodes the picture when the sheet names it.
class BackgroundDecoder : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundDecoder(QObject *parent = nullptr);
    // Waits for a decode still running.
    ~BackgroundDecoder() override;

    // Starts decoding the picture at `path` unless QPixmapCache has it already.
    void prepare(const QString &path);
    // The key QPixmap(path) looks for in QPixmapCache.
    static QString cacheKey(const QString &path);
    // Lets QPixmapCache keep two pictures of that size beside what Qt files there itself: its
    // default 10 MB holds less than two backgrounds, so the one shown, which the style sheet
    // loads again at every polish, and the next would push each other out.
    static void makeRoomFor(const QString &path);
    // Drops the picture at `path` from QPixmapCache once nothing shows it any more.
    static void forget(const QString &path);

signals:
    // The picture is in QPixmapCache, or could not be read.
    void prepared(const QString &path);

private:
    static void makeRoomFor(const QSize &size);
    void file(const QString &path, const QImage &image);

#if QT_CONFIG(thread)
    QThreadPool pool;
#endif
};

#endif
