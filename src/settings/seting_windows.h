// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_SETING_WINDOWS_H
#define PELLMOOR_SETING_WINDOWS_H

#include <QDialog>

class QLineEdit;

namespace Ui {
class Seting_Windows;
}

// The settings dialog: holds the tunable values and shows the love total. The main window
// reads the fields directly.
class Seting_Windows : public QDialog
{
    Q_OBJECT

public:
    explicit Seting_Windows(QWidget *parent = nullptr);
    ~Seting_Windows() override;

    void setLoveValue(int value);

    // Bounds applied on confirmation. A negative count would collide with the round's
    // "maximum reached" marker, and huge counts or sizes let splitting exhaust memory.
    static constexpr int maxNumLimit = 1000;
    static constexpr int maxSizeLimit = 1000;

    int maxNum = 0;
    int maxSize = 0;
    int maxSpeed = 0;
    int minSpeed = 0;
    int frameRate = 0;
    int framePeriod = 0;
    int loveValue = 0;
    Ui::Seting_Windows *ui;

signals:
    void Click_Confirm();

private slots:
    void on_Btn_Set_Confirm_clicked();
};

#endif
