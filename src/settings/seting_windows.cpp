// SPDX-License-Identifier: MIT
#include "seting_windows.h"

#include "ui_seting_windows.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace {

// Text that does not convert gives 0 and is left as typed; a number outside [low, high] is
// clamped and the field shows the value that took effect.
int readField(QLineEdit *field, int low, int high)
{
    bool ok = false;
    const int typed = field->text().toInt(&ok);
    if (!ok)
        return 0;
    const int value = std::clamp(typed, low, high);
    if (value != typed)
        field->setText(QString::number(value));
    return value;
}

int readField(QLineEdit *field)
{
    return readField(field, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

} // namespace

Seting_Windows::Seting_Windows(QWidget *parent) : QDialog(parent), ui(new Ui::Seting_Windows)
{
    ui->setupUi(this);
    maxNum = readField(ui->lineEdit_Max_Num);
    maxSpeed = readField(ui->lineEdit_Max_Speed);
    minSpeed = readField(ui->lineEdit_Min_Speed);
    maxSize = readField(ui->lineEdit_Max_Size);
    frameRate = 60;
    framePeriod = 16;
    loveValue = 0;
}

Seting_Windows::~Seting_Windows()
{
    delete ui;
}

void Seting_Windows::setLoveValue(int value)
{
    loveValue = value;
    ui->LOVE_progress->setValue(value <= 99 ? value : 100);
}

void Seting_Windows::on_Btn_Set_Confirm_clicked()
{
    maxNum = readField(ui->lineEdit_Max_Num, 0, maxNumLimit);
    // A negative minimum speed would let slowing down reach a speed of -1, a zero divisor.
    minSpeed = readField(ui->lineEdit_Min_Speed, 0, std::numeric_limits<int>::max());
    frameRate = ui->Frame_Ratr_Slider->value();
    maxSize = readField(ui->lineEdit_Max_Size, 0, maxSizeLimit);
    framePeriod = 1000 / frameRate;
    hide();
    emit Click_Confirm();
}
