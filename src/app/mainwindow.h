// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_MAINWINDOW_H
#define PELLMOOR_MAINWINDOW_H

#include "backgroundtile.h"
#include "emojisprite.h"

#include <QMainWindow>
#include <QPixmap>
#include <QSize>
#include <QVector>

#include <memory>

class QLabel;
class QMouseEvent;
class QPaintEvent;
class QTimer;
class BackgroundDecoder;
class FramePacer;
class RepaintSheet;
class ScoreStore;
class Seting_Windows;
class StoreNotice;

namespace Ui {
class MainWindow;
}

// The one game window. It holds all game state; the slot bodies of the game and the window
// commands read and write these fields directly. They are defined in src/game/frameupdate.cpp
// (the frame, the round's end, Start, Clear) and src/game/windowcommands.cpp (the look).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QVector<EmojiSprite> emojis;
    QPixmap spriteMirrored;
    QPixmap spritePlain;
    QTimer *frameTimer = nullptr;
    Ui::MainWindow *ui;
    Seting_Windows *settingsWindow = nullptr;
    int maxNum = 0;
    int maxSpeed = 0;
    int minSpeed = 0;
    int maxSize = 0;
    int framePeriod = 0;
    std::unique_ptr<ScoreStore> scoreStore;
    int loveTotal = 0;
    QLabel *auxiliaryLabel = nullptr;

    // The value of maxNum once the round has reached its maximum count.
    static constexpr int maximumReached = -1;
    // Set when confirming the settings replaces that marker: the round keeps its credit.
    bool roundCredited = false;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void Timerupdate();
    void on_actionStart_triggered();
    void on_actionClose_triggered();
    void on_actionClear_triggered();
    void on_actionSet_triggered();
    void on_actionWindowsSet_triggered();
    void Update_Settings();
    void on_actionNew_Achieve_triggered();
    void on_actionSkin_triggered();

private:
    // Lets the tests reach the private slots and the waiting routine.
    friend class MainWindowProbe;

    void prepareSprites();
    QPixmap decodedStartIcon() const;
    QLabel *newEmojiLabel();
    void splitEmoji(int index);
    void slowDown(EmojiSprite &emoji);
    void playRoundEnd();
    void finishRoundEnd();
    void showStoreNotice();
    void placeLabels();
    void markPlacesToRepaint();
    void placeAuxiliary();
    bool stepFrame();
    void runUnseenFrames(int frames);
    void showAgain(int unseenFrames);
    bool delayMs(int ms);
    void showBackground(const QString &picture);
    bool paintsOwnBackground() const;
    void prepareNextSkin();
    void holdUpdatesForAFrame();
    void releaseHeldUpdates();

    // Tells the player when the love total cannot be kept; made only when needed.
    StoreNotice *storeNotice = nullptr;
    // The background sheet the window set, its picture and the picture's path, and the decoder
    // of the next one.
    QString backgroundSheet;
    QString backgroundPath;
    BackgroundTile backgroundTile;
    BackgroundDecoder *backgroundDecoder = nullptr;
    // Set while a Skin press holds the window's updates for the next frame.
    bool updatesHeld = false;
    // Marks the whole window dirty for a frame that repaints it all anyway.
    RepaintSheet *repaintSheet = nullptr;
    // The last member, so it goes first and stops following the window before the window goes.
    std::unique_ptr<FramePacer> framePacer;
};

#endif
