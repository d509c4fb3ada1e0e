// SPDX-License-Identifier: MIT
// The settings dialog: its form, the frame-rate slider, the love bar, and how a confirmation
// (or closing without one) reaches the game window.
#include "gamestate.h"
#include "mainwindow.h"
#include "seting_windows.h"
#include "ui_mainwindow.h"
#include "ui_seting_windows.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <limits>

namespace {

// Where a widget sits in the dialog's grid, also when it is inside a nested layout of a
// cell: x = column, y = row, width and height = the spans.
QRect gridCell(QGridLayout *grid, QWidget *widget)
{
    // Only the grid's own items are walked, because a widget inside a nested layout is not an item
    // of the grid. Two widgets sharing such a layout therefore report the same cell, as
    // "Frame_Ratr_label" and "Ratr_label" both do with column 0, row 4.
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem *item = grid->itemAt(i);
        // An item holds either a widget or a layout, so the two tests cover both kinds. indexOf()
        // sees only the direct members of the nested layout, so a widget two layouts deep would
        // not be found.
        const bool holds =
            item->widget() == widget || (item->layout() && item->layout()->indexOf(widget) >= 0);
        if (holds) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            // Qt reports row before column while QRect takes x before y, so the pairs are swapped
            // on return. Row 6, column 0 with one row and two columns becomes QRect(0, 6, 2, 1).
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            return QRect(column, row, columnSpan, rowSpan);
        }
    }
    // The null rectangle has zero spans. The expected cells span at least one row and one column,
    // so a widget outside the grid fails the comparison.
    return QRect();
}

// Values that no setting can take, so that a copy shows even where it equals the default.
constexpr int untouched = 4242;

// Overwrites the game window's copies of the settings and the global frame rate, so that whatever
// a confirmation writes can be told from what was there before. It has to run after the dialog is
// opened and before the confirm click.
void markWindowValues(MainWindow &w)
{
    w.maxNum = untouched;
    w.maxSpeed = untouched;
    w.minSpeed = untouched;
    w.maxSize = untouched;
    w.framePeriod = untouched;
    currentFrameRate = untouched;
    // With the timer stopped here, an active timer after the confirmation proves that the
    // confirmation started it.
    w.frameTimer->stop();
}

// Goes through the action rather than calling show() on the dialog, so the window's own handling
// of Set is exercised. It is also called while the dialog is already visible, to test choosing Set
// a second time.
void openSettings(MainWindow &w)
{
    w.ui->actionSet->trigger();
}

// Sends a press and a release to the button, so the test covers the path from the click to the
// dialog's handler and not just the handler.
void confirm(Seting_Windows &dialog)
{
    QTest::mouseClick(dialog.ui->Btn_Set_Confirm, Qt::LeftButton);
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot named with the suffix _data
// fills the table for the test of the same name. Each test builds its own dialog or game window,
// so the state they share is the global currentFrameRate.
class TstSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void freshDialog();
    void formWidgets_data();
    void formWidgets();
    void focusOrder();
    void sliderValueShown();
    void sliderKeys_data();
    void sliderKeys();
    void loveValue_data();
    void loveValue();
    void confirmation_data();
    void confirmation();
    void closingWithoutConfirming_data();
    void closingWithoutConfirming();
    void setWhileVisible();
    void setBringsDialogForward();
};

// Qt Test calls this slot by its name after every test function and after every data row, also
// when the test has failed.
void TstSettingsDialog::cleanup()
{
    // The global outlives the game window, and a confirmation test leaves the slider's rate or the
    // marker 4242 in it. closingWithoutConfirming() expects to find 60.
    currentFrameRate = 60;
}

// Fixes the state of a dialog that nobody has touched. Other tests lean on these numbers when they
// check that a value has not changed.
void TstSettingsDialog::freshDialog()
{
    Seting_Windows dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("Seting_Windows"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.size(), QSize(305, 230));
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.windowModality(), Qt::NonModal);
    QVERIFY(!dialog.isSizeGripEnabled());
    QVERIFY(dialog.isHidden());

    // The starting values of the dialog's members agree with the texts that formWidgets_data()
    // expects in the four fields.
    QCOMPARE(dialog.maxNum, 21);
    QCOMPARE(dialog.maxSize, 150);
    QCOMPARE(dialog.maxSpeed, 7);
    QCOMPARE(dialog.minSpeed, 2);
    QCOMPARE(dialog.frameRate, 60);
    // The period is whole milliseconds with the fraction dropped: 1000 / 60 is 16.67, which gives
    // 16.
    QCOMPARE(dialog.framePeriod, 16);
    QCOMPARE(dialog.loveValue, 0);

    const QSlider *slider = dialog.ui->Frame_Ratr_Slider;
    // The range also bounds the frame period, from 20 ms at 50 down to 6 ms at 150.
    QCOMPARE(slider->minimum(), 50);
    QCOMPARE(slider->maximum(), 150);
    // sliderKeys_data() derives its expected values from these two steps: 10 for the arrow keys
    // and 20 for the page keys.
    QCOMPARE(slider->singleStep(), 10);
    QCOMPARE(slider->pageStep(), 20);
    QCOMPARE(slider->value(), 60);
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->tickPosition(), QSlider::TicksAbove);
    QCOMPARE(slider->tickInterval(), 25);

    const QProgressBar *bar = dialog.ui->LOVE_progress;
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
    QVERIFY(bar->isTextVisible());
    QCOMPARE(bar->text(), QStringLiteral("0%"));

    QCOMPARE(dialog.ui->label_Score->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    // The first item of the nested layout gets two parts of the shared width for each part the
    // second gets.
    QCOMPARE(dialog.ui->horizontalLayout->stretch(0), 2);
    QCOMPARE(dialog.ui->horizontalLayout->stretch(1), 1);
    QCOMPARE(dialog.layout(), dialog.ui->gridLayout);
}

void TstSettingsDialog::formWidgets_data()
{
    // The column names and types have to match the QFETCH lines in formWidgets(), because a
    // mismatch shows only when the test runs.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("cell");

    // Cells as (column, row, column span, row span).
    QTest::newRow("max speed label") << "label_Max_Speed" << QByteArray("QLabel")
                                     << QString::fromUtf8("Emoji最大速度") << QRect(0, 0, 1, 1);
    QTest::newRow("max speed field")
        << "lineEdit_Max_Speed" << QByteArray("QLineEdit") << "7" << QRect(1, 0, 1, 1);
    QTest::newRow("min speed label") << "label_Min_Speed" << QByteArray("QLabel")
                                     << QString::fromUtf8("Emoji最小速度") << QRect(0, 1, 1, 1);
    QTest::newRow("min speed field")
        << "lineEdit_Min_Speed" << QByteArray("QLineEdit") << "2" << QRect(1, 1, 1, 1);
    QTest::newRow("max count label") << "label_Max_Num" << QByteArray("QLabel")
                                     << QString::fromUtf8("Emoji最大数量") << QRect(0, 2, 1, 1);
    QTest::newRow("max count field")
        << "lineEdit_Max_Num" << QByteArray("QLineEdit") << "21" << QRect(1, 2, 1, 1);
    QTest::newRow("max size label") << "label_Max_Size" << QByteArray("QLabel")
                                    << QString::fromUtf8("Emoji最大尺寸") << QRect(0, 3, 1, 1);
    QTest::newRow("max size field")
        << "lineEdit_Max_Size" << QByteArray("QLineEdit") << "150" << QRect(1, 3, 1, 1);
    QTest::newRow("frame rate caption") << "Frame_Ratr_label" << QByteArray("QLabel")
                                        << QString::fromUtf8("帧率") << QRect(0, 4, 1, 1);
    // Shares its cell with the caption above, since both labels sit in one nested layout. The text
    // matches the slider's starting value.
    QTest::newRow("frame rate value")
        << "Ratr_label" << QByteArray("QLabel") << "60" << QRect(0, 4, 1, 1);
    // QSlider has no "text" property, so reading it gives an invalid variant, which converts to an
    // empty string.
    QTest::newRow("frame rate slider")
        << "Frame_Ratr_Slider" << QByteArray("QSlider") << QString() << QRect(1, 4, 1, 1);
    QTest::newRow("heart") << "label_Score" << QByteArray("QLabel")
                           << QString::fromUtf8("\xF0\x9F\x92\x97") << QRect(0, 5, 1, 1);
    QTest::newRow("love bar") << "LOVE_progress" << QByteArray("QProgressBar") << "0%"
                              << QRect(1, 5, 1, 1);
    // The button spans both columns, so its column span is 2, unlike the other rows of the table.
    QTest::newRow("confirm button") << "Btn_Set_Confirm" << QByteArray("QPushButton")
                                    << QString::fromUtf8("确认") << QRect(0, 6, 2, 1);
}

// Looks a widget up by object name, so renaming it in the form breaks its row here even where the
// dialog's own code still compiles.
void TstSettingsDialog::formWidgets()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, className);
    QFETCH(QString, text);
    QFETCH(QRect, cell);

    Seting_Windows dialog;
    auto *widget = dialog.findChild<QWidget *>(name);
    // Ends the row when the name is not found. The lines below dereference the pointer.
    QVERIFY(widget);
    QCOMPARE(QByteArray(widget->metaObject()->className()), className);
    // A layout is not a widget, so even the labels in the nested layout have the dialog itself as
    // their parent.
    QCOMPARE(widget->parentWidget(), &dialog);
    // Reading the text as a property lets one line serve labels, line edits, the progress bar and
    // the button, which share no base class with a text() method.
    QCOMPARE(widget->property("text").toString(), text);
    QCOMPARE(gridCell(dialog.ui->gridLayout, widget), cell);
}

// Follows Qt's focus chain once around, starting at the maximum speed field, and keeps the names
// of the widgets that Tab can reach.
void TstSettingsDialog::focusOrder()
{
    Seting_Windows dialog;
    QStringList order;
    QWidget *first = dialog.ui->lineEdit_Max_Speed;
    QWidget *widget = first;
    do {
        // The chain also runs through widgets that do not take focus by Tab, such as the labels,
        // so they are passed over here.
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first && order.size() < 20);
    // The order does not follow the grid from top to bottom: after the minimum speed come the
    // button and the slider, then the size and the count. Changing the tab order in the form means
    // changing this list.
    const QStringList expected{"lineEdit_Max_Speed", "lineEdit_Min_Speed", "Btn_Set_Confirm",
                               "Frame_Ratr_Slider",  "lineEdit_Max_Size",  "lineEdit_Max_Num"};
    QCOMPARE(order, expected);
}

// Covers the label that follows the slider, and shows that moving the slider alone leaves the
// dialog's stored rate and period as they were.
void TstSettingsDialog::sliderValueShown()
{
    Seting_Windows dialog;
    QSlider *slider = dialog.ui->Frame_Ratr_Slider;
    // The value 73 is no multiple of the step of 10, so it also shows that a value set directly is
    // not rounded to a step.
    slider->setValue(73);
    QCOMPARE(dialog.ui->Ratr_label->text(), QStringLiteral("73"));
    // Dragging the handle lands on any value in the range.
    slider->setSliderPosition(127);
    // With tracking on, which is the QSlider default, a new handle position becomes the value at
    // once and not on release.
    QCOMPARE(slider->value(), 127);
    QCOMPARE(dialog.ui->Ratr_label->text(), QStringLiteral("127"));
    // The dialog's own value changes only on confirmation.
    QCOMPARE(dialog.frameRate, 60);
    QCOMPARE(dialog.framePeriod, 16);
}

// The expected value is the start plus or minus 10 for an arrow key or 20 for a page key, held
// within 50 to 150. Home and End jump to the two ends.
void TstSettingsDialog::sliderKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");

    QTest::newRow("right adds a step") << 60 << int(Qt::Key_Right) << 70;
    QTest::newRow("up adds a step") << 100 << int(Qt::Key_Up) << 110;
    QTest::newRow("left takes a step") << 60 << int(Qt::Key_Left) << 50;
    QTest::newRow("down takes a step") << 100 << int(Qt::Key_Down) << 90;
    QTest::newRow("left stops at 50") << 50 << int(Qt::Key_Left) << 50;
    QTest::newRow("right stops at 150") << 150 << int(Qt::Key_Right) << 150;
    // Steps count from the current value and do not snap to tens: 73 + 10 is 83, not 80.
    QTest::newRow("step from a dragged value") << 73 << int(Qt::Key_Right) << 83;
    QTest::newRow("page up adds 20") << 60 << int(Qt::Key_PageUp) << 80;
    QTest::newRow("page down takes 20") << 100 << int(Qt::Key_PageDown) << 80;
    // 60 - 20 would be 40, so the slider stops at its minimum of 50.
    QTest::newRow("page down stops at 50") << 60 << int(Qt::Key_PageDown) << 50;
    // 140 + 20 would be 160, so the slider stops at its maximum of 150.
    QTest::newRow("page up stops at 150") << 140 << int(Qt::Key_PageUp) << 150;
    QTest::newRow("home") << 110 << int(Qt::Key_Home) << 50;
    QTest::newRow("end") << 60 << int(Qt::Key_End) << 150;
}

// Sends the key straight to the slider, so the dialog need not be shown. The label must follow a
// key press just as it follows setValue().
void TstSettingsDialog::sliderKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);

    Seting_Windows dialog;
    QSlider *slider = dialog.ui->Frame_Ratr_Slider;
    slider->setValue(start);
    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(slider->value(), expected);
    QCOMPARE(dialog.ui->Ratr_label->text(), QString::number(expected));
    QCOMPARE(dialog.frameRate, 60);
}

// "before" is set first, so that a row can tell a bar that was changed from one that kept its old
// value.
void TstSettingsDialog::loveValue_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("barValue");

    QTest::newRow("37") << 0 << 37 << 37;
    // Shows that the bar can also go down. Without the 37 first, a bar that ignored the call would
    // pass, as it starts at 0.
    QTest::newRow("0 after 37") << 37 << 0 << 0;
    QTest::newRow("99") << 0 << 99 << 99;
    QTest::newRow("100") << 0 << 100 << 100;
    // QProgressBar drops a value above its maximum instead of filling up. A bar at 100 after
    // starting from 0 therefore shows that the value was capped before it reached the bar.
    QTest::newRow("101 fills the bar") << 0 << 101 << 100;
    QTest::newRow("250 fills the bar") << 0 << 250 << 100;
    QTest::newRow("largest int") << 0 << std::numeric_limits<int>::max() << 100;
    // The bar ignores a value below its minimum and keeps what it showed.
    QTest::newRow("negative after 37") << 37 << -5 << 37;
}

// The dialog keeps the value exactly as given, while the bar shows a limited one: 250 is stored as
// 250 and shown as 100%, and -5 is stored while the bar stays at 37%.
void TstSettingsDialog::loveValue()
{
    QFETCH(int, before);
    QFETCH(int, value);
    QFETCH(int, barValue);

    Seting_Windows dialog;
    dialog.setLoveValue(before);
    dialog.setLoveValue(value);
    QCOMPARE(dialog.loveValue, value);
    QCOMPARE(dialog.ui->LOVE_progress->value(), barValue);
    QCOMPARE(dialog.ui->LOVE_progress->text(), QString::number(barValue) + '%');
}

// A row gives the four field texts (count, minimum speed, size, maximum speed) and the slider,
// then the expected count, minimum speed, size and period, then the texts left in the first three
// fields. The order of the texts differs from the order on the form, so take care when adding a
// row.
void TstSettingsDialog::confirmation_data()
{
    QTest::addColumn<QString>("maxNumText");
    QTest::addColumn<QString>("minSpeedText");
    QTest::addColumn<QString>("maxSizeText");
    QTest::addColumn<QString>("maxSpeedText");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("maxNum");
    QTest::addColumn<int>("minSpeed");
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<int>("framePeriod");
    // The texts the three read fields show afterwards.
    QTest::addColumn<QString>("maxNumShown");
    QTest::addColumn<QString>("minSpeedShown");
    QTest::addColumn<QString>("maxSizeShown");

    const int intMax = std::numeric_limits<int>::max();

    QTest::newRow("defaults") << "21"
                              << "2"
                              << "150"
                              << "7" << 60 << 21 << 2 << 150 << 16 << "21"
                              << "2"
                              << "150";
    // Empty text is no number and counts as 0, but the field stays empty and is not rewritten to
    // "0".
    QTest::newRow("empty count") << ""
                                 << "2"
                                 << "150"
                                 << "7" << 60 << 0 << 2 << 150 << 16 << ""
                                 << "2"
                                 << "150";
    QTest::newRow("letters as size") << "21"
                                     << "2"
                                     << "abc"
                                     << "7" << 60 << 21 << 2 << 0 << 16 << "21"
                                     << "2"
                                     << "abc";
    // A number beyond the int range is still a number: it is held within the bounds like any
    // other, however many digits it has; only text that is no number counts as 0.
    QTest::newRow("count beyond int lowered to 1000")
        << "99999999999"
        << "2"
        << "150"
        << "7" << 60 << 1000 << 2 << 150 << 16 << "1000"
        << "2"
        << "150";
    // Thirty digits do not fit in 64 bits either, so parsing into a wider integer type and then
    // applying the bounds would not be enough to pass this row.
    QTest::newRow("count of 30 digits lowered to 1000")
        << "123456789012345678901234567890"
        << "2"
        << "150"
        << "7" << 60 << 1000 << 2 << 150 << 16 << "1000"
        << "2"
        << "150";
    QTest::newRow("count below int raised to 0") << "-99999999999"
                                                 << "2"
                                                 << "150"
                                                 << "7" << 60 << 0 << 2 << 150 << 16 << "0"
                                                 << "2"
                                                 << "150";
    // Blanks around the number and a plus sign are accepted. As 30 lies within the bounds, the
    // text is left as typed, blanks included.
    QTest::newRow("count with blanks and sign") << " +30 "
                                                << "2"
                                                << "150"
                                                << "7" << 60 << 30 << 2 << 150 << 16 << " +30 "
                                                << "2"
                                                << "150";
    // The trailing letter makes the whole text no number, so the result is 0, not the 1000 that
    // the digits alone would give.
    QTest::newRow("count with letters after digits")
        << "99999999999x"
        << "2"
        << "150"
        << "7" << 60 << 0 << 2 << 150 << 16 << "99999999999x"
        << "2"
        << "150";
    QTest::newRow("size beyond int lowered to 1000") << "21"
                                                     << "2"
                                                     << "99999999999"
                                                     << "7" << 60 << 21 << 2 << 1000 << 16 << "21"
                                                     << "2"
                                                     << "1000";
    QTest::newRow("size below int raised to 0") << "21"
                                                << "2"
                                                << "-99999999999"
                                                << "7" << 60 << 21 << 2 << 0 << 16 << "21"
                                                << "2"
                                                << "0";
    QTest::newRow("min speed beyond int lowered to the largest int")
        << "21"
        << "99999999999"
        << "150"
        << "7" << 60 << 21 << intMax << 150 << 16 << "21"
        << "2147483647"
        << "150";
    QTest::newRow("min speed below int raised to 0") << "21"
                                                     << "-99999999999"
                                                     << "150"
                                                     << "7" << 60 << 21 << 0 << 150 << 16 << "21"
                                                     << "0"
                                                     << "150";
    // As a floating-point number this text would be 1000. Only whole numbers in plain digits
    // count, so the result is 0 and the text stays.
    QTest::newRow("min speed in exponent form is no number")
        << "21"
        << "1e3"
        << "150"
        << "7" << 60 << 21 << 0 << 150 << 16 << "21"
        << "1e3"
        << "150";
    // 1000 / 73 is 13.7, cut to 13.
    QTest::newRow("slider 73") << "21"
                               << "2"
                               << "150"
                               << "7" << 73 << 21 << 2 << 150 << 13 << "21"
                               << "2"
                               << "150";
    // 1000 / 150 is 6.67, cut to 6, the shortest period the slider can give.
    QTest::newRow("slider 150") << "21"
                                << "2"
                                << "150"
                                << "7" << 150 << 21 << 2 << 150 << 6 << "21"
                                << "2"
                                << "150";
    QTest::newRow("slider 50") << "21"
                               << "2"
                               << "150"
                               << "7" << 50 << 21 << 2 << 150 << 20 << "21"
                               << "2"
                               << "150";
    QTest::newRow("count -1 raised to 0") << "-1"
                                          << "2"
                                          << "150"
                                          << "7" << 60 << 0 << 2 << 150 << 16 << "0"
                                          << "2"
                                          << "150";
    QTest::newRow("count 0") << "0"
                             << "2"
                             << "150"
                             << "7" << 60 << 0 << 2 << 150 << 16 << "0"
                             << "2"
                             << "150";
    QTest::newRow("count 1000") << "1000"
                                << "2"
                                << "150"
                                << "7" << 60 << 1000 << 2 << 150 << 16 << "1000"
                                << "2"
                                << "150";
    // The first value past the upper bound. Together with the row for 1000 it pins the bound as
    // inclusive.
    QTest::newRow("count 1001 lowered to 1000") << "1001"
                                                << "2"
                                                << "150"
                                                << "7" << 60 << 1000 << 2 << 150 << 16 << "1000"
                                                << "2"
                                                << "150";
    QTest::newRow("min speed -3 raised to 0") << "21"
                                              << "-3"
                                              << "150"
                                              << "7" << 60 << 21 << 0 << 150 << 16 << "21"
                                              << "0"
                                              << "150";
    QTest::newRow("min speed 0") << "21"
                                 << "0"
                                 << "150"
                                 << "7" << 60 << 21 << 0 << 150 << 16 << "21"
                                 << "0"
                                 << "150";
    // The largest int passes unchanged, even though the maximum speed is 7: the minimum speed is
    // not held below the maximum.
    QTest::newRow("min speed has no upper bound") << "21"
                                                  << "2147483647"
                                                  << "150"
                                                  << "7" << 60 << 21 << intMax << 150 << 16 << "21"
                                                  << "2147483647"
                                                  << "150";
    QTest::newRow("size 1000") << "21"
                               << "2"
                               << "1000"
                               << "7" << 60 << 21 << 2 << 1000 << 16 << "21"
                               << "2"
                               << "1000";
    QTest::newRow("size 5000 lowered to 1000") << "21"
                                               << "2"
                                               << "5000"
                                               << "7" << 60 << 21 << 2 << 1000 << 16 << "21"
                                               << "2"
                                               << "1000";
    QTest::newRow("size -1 raised to 0") << "21"
                                         << "2"
                                         << "-1"
                                         << "7" << 60 << 21 << 2 << 0 << 16 << "21"
                                         << "2"
                                         << "0";
    // The expected results equal those of the defaults row, since the changed text of the maximum
    // speed field reaches neither the dialog's value nor the window's.
    QTest::newRow("only max speed changed") << "21"
                                            << "2"
                                            << "150"
                                            << "99" << 60 << 21 << 2 << 150 << 16 << "21"
                                            << "2"
                                            << "150";
    // Gives each setting a different new value, so a mix-up between two fields would show. The
    // slider at 100 gives a period of 1000 / 100 = 10.
    QTest::newRow("everything at once") << "30"
                                        << "4"
                                        << "90"
                                        << "12" << 100 << 30 << 4 << 90 << 10 << "30"
                                        << "4"
                                        << "90";
}

// Fills in the form, clicks confirm and follows the result through three places: the dialog's own
// values, the game window with its timer, and the texts left in the form.
void TstSettingsDialog::confirmation()
{
    QFETCH(QString, maxNumText);
    QFETCH(QString, minSpeedText);
    QFETCH(QString, maxSizeText);
    QFETCH(QString, maxSpeedText);
    QFETCH(int, slider);
    QFETCH(int, maxNum);
    QFETCH(int, minSpeed);
    QFETCH(int, maxSize);
    QFETCH(int, framePeriod);
    QFETCH(QString, maxNumShown);
    QFETCH(QString, minSpeedShown);
    QFETCH(QString, maxSizeShown);

    MainWindow w;
    // The dialog belongs to the window under test, so its connections to that window are the real
    // ones. The references are valid only while w lives.
    Seting_Windows &dialog = *w.settingsWindow;
    Ui::Seting_Windows &form = *dialog.ui;
    // The dialog has to be visible first, or finding it hidden after the click would prove
    // nothing.
    openSettings(w);
    QVERIFY(dialog.isVisible());
    form.lineEdit_Max_Num->setText(maxNumText);
    form.lineEdit_Min_Speed->setText(minSpeedText);
    form.lineEdit_Max_Size->setText(maxSizeText);
    form.lineEdit_Max_Speed->setText(maxSpeedText);
    form.Frame_Ratr_Slider->setValue(slider);
    // Comes after the form is filled in, so every difference found below stems from the click.
    markWindowValues(w);
    // The spy records signals from its creation on, so it must exist before the click.
    QSignalSpy confirmed(&dialog, &Seting_Windows::Click_Confirm);

    confirm(dialog);

    // Exactly one signal: a second connection to the button or a repeated emit would apply the
    // settings twice.
    QCOMPARE(confirmed.count(), 1);
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.maxNum, maxNum);
    QCOMPARE(dialog.minSpeed, minSpeed);
    QCOMPARE(dialog.maxSize, maxSize);
    QCOMPARE(dialog.frameRate, slider);
    QCOMPARE(dialog.framePeriod, framePeriod);
    // The maximum speed field is read once, at construction.
    QCOMPARE(dialog.maxSpeed, 7);

    QCOMPARE(w.maxNum, maxNum);
    QCOMPARE(w.minSpeed, minSpeed);
    QCOMPARE(w.maxSize, maxSize);
    QCOMPARE(w.framePeriod, framePeriod);
    // The marker survives, so a confirmation does not copy the maximum speed to the window at all.
    QCOMPARE(w.maxSpeed, untouched);
    QCOMPARE(currentFrameRate, slider);
    QVERIFY(w.frameTimer->isActive());
    QCOMPARE(w.frameTimer->interval(), framePeriod);

    // A number outside the bounds is replaced by the bound that was applied, such as "5000" by
    // "1000". Text that is no number stays as typed although it counted as 0.
    QCOMPARE(form.lineEdit_Max_Num->text(), maxNumShown);
    QCOMPARE(form.lineEdit_Min_Speed->text(), minSpeedShown);
    QCOMPARE(form.lineEdit_Max_Size->text(), maxSizeShown);
    QCOMPARE(form.lineEdit_Max_Speed->text(), maxSpeedText);
    QCOMPARE(form.Ratr_label->text(), QString::number(slider));
}

// Three ways out of the dialog that must all leave the settings alone. The strings only select a
// branch in closingWithoutConfirming().
void TstSettingsDialog::closingWithoutConfirming_data()
{
    QTest::addColumn<QString>("way");

    QTest::newRow("rejected") << "reject";
    QTest::newRow("closed") << "close";
    QTest::newRow("escape in a field") << "escape";
}

// Edits every setting a confirmation would apply, leaves the dialog without confirming, and then
// opens it again to show that the edits were kept but not applied.
void TstSettingsDialog::closingWithoutConfirming()
{
    QFETCH(QString, way);

    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Seting_Windows &dialog = *w.settingsWindow;
    Ui::Seting_Windows &form = *dialog.ui;
    openSettings(w);
    QVERIFY(dialog.isVisible());
    // Typing inserts into the existing text, so the starting "21" has to go first.
    form.lineEdit_Max_Num->clear();
    QTest::keyClicks(form.lineEdit_Max_Num, "30");
    form.lineEdit_Min_Speed->setText("4");
    form.lineEdit_Max_Size->setText("90");
    form.Frame_Ratr_Slider->setValue(100);
    // Leaving the dialog must not start the timer, which shows only if the timer is stopped
    // beforehand.
    w.frameTimer->stop();
    QSignalSpy confirmed(&dialog, &Seting_Windows::Click_Confirm);

    if (way == "reject")
        dialog.reject();
    else if (way == "close")
        dialog.close();
    else
        QTest::keyClick(form.lineEdit_Max_Num, Qt::Key_Escape);

    QVERIFY(dialog.isHidden());
    QCOMPARE(confirmed.count(), 0);
    // The old values must hold in the dialog, in the game window and in the global rate alike, as
    // a confirmation writes to all three.
    QCOMPARE(dialog.maxNum, 21);
    QCOMPARE(dialog.minSpeed, 2);
    QCOMPARE(dialog.maxSize, 150);
    QCOMPARE(dialog.frameRate, 60);
    QCOMPARE(dialog.framePeriod, 16);
    QCOMPARE(w.maxNum, 21);
    QCOMPARE(w.minSpeed, 2);
    QCOMPARE(w.maxSize, 150);
    QCOMPARE(w.framePeriod, 16);
    QCOMPARE(currentFrameRate, 60);
    QVERIFY(!w.frameTimer->isActive());

    // The edits are still there when the dialog comes back, and the next confirmation
    // applies them.
    openSettings(w);
    QVERIFY(dialog.isVisible());
    QCOMPARE(form.lineEdit_Max_Num->text(), QStringLiteral("30"));
    QCOMPARE(form.lineEdit_Min_Speed->text(), QStringLiteral("4"));
    QCOMPARE(form.lineEdit_Max_Size->text(), QStringLiteral("90"));
    QCOMPARE(form.Frame_Ratr_Slider->value(), 100);
    QCOMPARE(form.Ratr_label->text(), QStringLiteral("100"));
    confirm(dialog);
    // The spy has been counting since before the dialog was left, so a total of 1 belongs to this
    // click alone.
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(w.maxNum, 30);
    QCOMPARE(w.minSpeed, 4);
    QCOMPARE(w.maxSize, 90);
    // The kept slider value of 100 gives 1000 / 100 = 10 ms, now in both the window's field and
    // the running timer.
    QCOMPARE(w.framePeriod, 10);
    QCOMPARE(currentFrameRate, 100);
    QVERIFY(w.frameTimer->isActive());
    QCOMPARE(w.frameTimer->interval(), 10);
}

// Chooses Set again while the dialog is open with unconfirmed edits. The second call must neither
// reset the form nor apply what is in it.
void TstSettingsDialog::setWhileVisible()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Seting_Windows &dialog = *w.settingsWindow;
    openSettings(w);
    QVERIFY(dialog.isVisible());
    // Non-modal: the game window stays usable and the frames keep running.
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.windowModality(), Qt::NonModal);
    QVERIFY(w.isEnabled());
    QVERIFY(w.frameTimer->isActive());
    // A click on the game window goes through the platform's input path, which drops input
    // to a window blocked by a modal one.
    QWidget *button = w.ui->mainToolBar->widgetForAction(w.ui->actionWindowsSet);
    // The click goes to the window handle and not to the button widget, since an event sent
    // straight to the widget would skip the modal check. The button's centre is therefore mapped
    // to window coordinates.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(&w, button->rect().center()));
    // Input through the window handle may take effect only once events are processed, so the new
    // icon size is polled for.
    QTRY_COMPARE(w.ui->mainToolBar->iconSize(), QSize(36, 36));

    dialog.ui->lineEdit_Max_Size->setText("77");
    dialog.ui->Frame_Ratr_Slider->setValue(90);
    openSettings(w);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.ui->lineEdit_Max_Size->text(), QStringLiteral("77"));
    QCOMPARE(dialog.ui->Frame_Ratr_Slider->value(), 90);
    // The form shows 77 and 90 while the stored values are still 150 and 60. A rate of 90 would
    // give a period of 11, so the interval of 16 below shows that the timer was left alone.
    QCOMPARE(dialog.maxSize, 150);
    QCOMPARE(dialog.frameRate, 60);
    QCOMPARE(w.maxSize, 150);
    QCOMPARE(w.frameTimer->interval(), 16);
}

// A dialog left open behind the game (as window managers may put it) comes back to the front
// with the keyboard when Set is chosen again.
void TstSettingsDialog::setBringsDialogForward()
{
    // The window has to be shown and exposed, because the test depends on real window activation.
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Seting_Windows &dialog = *w.settingsWindow;
    openSettings(w);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Activation is up to the window system and arrives later, so it is polled for. The cast gives
    // both sides the same pointer type, as QCOMPARE requires.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&dialog));

    // Puts the game in front while the dialog stays open. Waiting for the change matters, as
    // otherwise the dialog could still be active from the first opening and the last check would
    // prove nothing.
    w.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&w));
    QVERIFY(dialog.isVisible());
    openSettings(w);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&dialog));
    QVERIFY(dialog.isVisible());
    // Types into whichever widget has the focus, as a user would, without naming a field. The
    // check below then asks that this widget lies inside the dialog.
    QTest::keyClicks(QApplication::focusWidget(), "9");
    QVERIFY(dialog.isAncestorOf(QApplication::focusWidget()));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstSettingsDialog)
#include "tst_settingsdialog.moc"
