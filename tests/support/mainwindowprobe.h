// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_MAINWINDOWPROBE_H
#define PELLMOOR_MAINWINDOWPROBE_H

#include "mainwindow.h"
#include "repaintsheet.h"
#include "storenotice.h"

// Test access to the main window's private slots, its waiting routine and its painting parts, so a
// test can drive frames and commands directly instead of through timers and toolbar clicks.
class MainWindowProbe
{
public:
    static void tick(MainWindow &w) { w.Timerupdate(); }
    static void start(MainWindow &w) { w.on_actionStart_triggered(); }
    static void clear(MainWindow &w) { w.on_actionClear_triggered(); }
    static void close(MainWindow &w) { w.on_actionClose_triggered(); }
    static void openSettings(MainWindow &w) { w.on_actionSet_triggered(); }
    static void windowsSet(MainWindow &w) { w.on_actionWindowsSet_triggered(); }
    static void updateSettings(MainWindow &w) { w.Update_Settings(); }
    static void newAchieve(MainWindow &w) { w.on_actionNew_Achieve_triggered(); }
    static void skin(MainWindow &w) { w.on_actionSkin_triggered(); }
    static void delayMs(MainWindow &w, int ms) { w.delayMs(ms); }
    static void unseenFrames(MainWindow &w, int frames) { w.runUnseenFrames(frames); }
    static void showBackground(MainWindow &w, const QString &picture) { w.showBackground(picture); }
    static StoreNotice *storeNotice(const MainWindow &w) { return w.storeNotice; }
    static const RepaintSheet *repaintSheet(const MainWindow &w) { return w.repaintSheet; }
};

#endif
