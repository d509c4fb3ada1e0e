// SPDX-License-Identifier: MIT
#include "seting_windows.h"

#include "ui_seting_windows.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// The whole number a text holds; a number beyond the int range stands as one past its end,
// since toInt fails for it as for text that is no number. False for text that is no number.
bool numberIn(const QString &text, qint64 *number)
{
    bool ok = false;
    *number = text.toInt(&ok);
    if (ok)
        return true;
    static const QRegularExpression integer(QStringLiteral("^\\s*([+-]?)[0-9]+\\s*$"));
    const QRegularExpressionMatch match = integer.match(text);
    if (!match.hasMatch())
        return false;
    *number = match.captured(1) == QLatin1String("-") ? qint64(std::numeric_limits<int>::min()) - 1
                                                      : qint64(std::numeric_limits<int>::max()) + 1;
    return true;
}

// Text that is no number gives 0 and is left as typed; a number outside [low, high] is
// clamped and the field shows the value that took effect.
int readField(QLineEdit *field, int low, int high)
{
    qint64 typed = 0;
    if (!numberIn(field->text(), &typed))
        return 0;
    const int value = int(std::clamp<qint64>(typed, low, high));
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
