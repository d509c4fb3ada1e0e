// SPDX-License-Identifier: MIT
// The compiled-in pictures: every path the game uses opens with its size, paths match with
// case, and the bare background names find their files the way a style sheet loads them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QTest>

namespace {

// Set in main before the application object exists.
bool bundleReadyBeforeApplication = false;

// The path with the case of its first letter at or after `from` turned around.
QString flipCaseAfter(const QString &path, int from)
{
    // Starting from 7, ":/icon/huaji.png" becomes ":/icon/Huaji.png"; starting from 2 it becomes
    // ":/Icon/huaji.png". Characters that are not letters are stepped over, so "1_aura.jpg"
    // becomes "1_Aura.jpg".
    QString flipped = path;
    for (int i = from; i < flipped.size(); ++i) {
        const QChar c = flipped.at(i);
        if (c.isLetter()) {
            flipped[i] = c.isUpper() ? c.toLower() : c.toUpper();
            break;
        }
    }
    // Without a letter from that position on, the path comes back unchanged; paths() checks for
    // this before it relies on the result.
    return flipped;
}

// Both sides of a comparison go through one opaque format, so a grabbed widget and a decoded file
// can be compared whatever format each is held in. The point must lie inside the image.
QRgb pixelOf(const QImage &image, const QPoint &at)
{
    return image.convertToFormat(QImage::Format_RGB32).pixel(at);
}

} // namespace

// Qt Test runs the slots in the order declared here and calls a slot ending in _data first, to
// supply the rows for the slot of the same name.
class TstBundle : public QObject
{
    Q_OBJECT

private slots:
    void readyBeforeApplication();
    void paths_data();
    void paths();
    void folders_data();
    void folders();
    void bareBackgroundNames_data();
    void bareBackgroundNames();
};

void TstBundle::readyBeforeApplication()
{
    // The application already exists when this slot runs, so it can only report what main recorded
    // earlier.
    QVERIFY(bundleReadyBeforeApplication);
}

void TstBundle::paths_data()
{
    // Column names and types must match the QFETCH calls in paths().
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    const QSize background(1920, 1200);
    const struct
    {
        const char *path;
        QSize size;
    } entries[] = {
        {":/icon/huaji.png", {960, 959}},
        {":/icon/poe_face_arf-icon.png", {512, 512}},
        {":/icon/Love.png", {980, 756}},
        {":/icon/Congratulation.png", {5000, 1600}},
        {":/icon/delete_64.png", {64, 64}},
        {":/icon/trash_64.png", {64, 64}},
        {":/icon/gear_64.png", {64, 64}},
        {":/icon/label_64.png", {64, 64}},
        {":/icon/buy_64.png", {64, 64}},
        {":/icon/chain-link.png", {250, 250}},
        {":/icon/Black.png", {106, 101}},
        {":/icon/Heart.jpg", {228, 219}},
        {":/icon/bitbug_favicon.ico", {128, 128}},
        {":/Background/praedestinatio.jpg", background},
        {":/Background/1_aura.jpg", background},
        {":/Background/denebola.jpeg", background},
        {":/Background/earth2584-ii.jpg", background},
        {":/Background/eclipse.jpg", background},
        {":/Background/ordinary-morning.jpg", background},
        {":/Background/sojourn.jpg", background},
        {":/Background/carcharoth.jpg", background},
        {":/Background/test1.jpg", {378, 263}},
    };
    // The path doubles as the row name, so a failure names its picture.
    for (const auto &entry : entries)
        QTest::newRow(entry.path) << QString::fromLatin1(entry.path) << entry.size;
}

void TstBundle::paths()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    QVERIFY(QFile::exists(path));
    QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
    // The decoder is chosen at run time: a picture whose image format plugin is absent gives a
    // null image here although its file exists.
    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    QCOMPARE(QPixmap(path).size(), size);

    // Paths match with case, in the file name and in the folder.
    const int nameStart = path.lastIndexOf('/') + 1;
    // The first variant alters the file name. The second starts at 2, just past ":/", and so
    // alters the folder.
    for (const QString &wrong : {flipCaseAfter(path, nameStart), flipCaseAfter(path, 2)}) {
        QVERIFY2(wrong != path, qPrintable(wrong));
        QVERIFY2(!QFile::exists(wrong), qPrintable(wrong));
        // QImage tries known suffixes on a name it cannot open, so this checks more than the
        // missing file above.
        QVERIFY2(QImage(wrong).isNull(), qPrintable(wrong));
    }
}

void TstBundle::folders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("files");

    // The names stand in the order of the case-sensitive sort in folders(), digits before capitals
    // before small letters: "Love.png" comes before "bitbug_favicon.ico".
    QTest::newRow("icon") << ":/icon" << QStringList{"Black.png",          "Congratulation.png",
                                                     "Heart.jpg",          "Love.png",
                                                     "bitbug_favicon.ico", "buy_64.png",
                                                     "chain-link.png",     "delete_64.png",
                                                     "gear_64.png",        "huaji.png",
                                                     "label_64.png",       "poe_face_arf-icon.png",
                                                     "trash_64.png"};
    QTest::newRow("Background") << ":/Background"
                                << QStringList{"1_aura.jpg",         "carcharoth.jpg",
                                               "denebola.jpeg",      "earth2584-ii.jpg",
                                               "eclipse.jpg",        "ordinary-morning.jpg",
                                               "praedestinatio.jpg", "sojourn.jpg",
                                               "test1.jpg"};
}

void TstBundle::folders()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, files);

    const QDir dir(folder);
    QVERIFY(dir.exists());
    // The explicit sort makes the order independent of how the folder lists its entries. The lists
    // must match in full, so a picture added to the bundle needs its name in folders_data() too.
    QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    entries.sort(Qt::CaseSensitive);
    QCOMPARE(entries, files);
    // The listing above takes files only, so a subfolder would go unnoticed without this check.
    QCOMPARE(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TstBundle::bareBackgroundNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");

    // Each picture named here must be 1920 x 1200, the size the test expects; test1.jpg, at 378 x
    // 263, would fail.
    QTest::newRow("1_aura") << "1_aura"
                            << "1_aura.jpg";
    QTest::newRow("praedestinatio") << "praedestinatio"
                                    << "praedestinatio.jpg";
    QTest::newRow("denebola") << "denebola"
                              << "denebola.jpeg";
    QTest::newRow("earth2584-ii") << "earth2584-ii"
                                  << "earth2584-ii.jpg";
    QTest::newRow("eclipse") << "eclipse"
                             << "eclipse.jpg";
    QTest::newRow("ordinary-morning") << "ordinary-morning"
                                      << "ordinary-morning.jpg";
    QTest::newRow("sojourn") << "sojourn"
                             << "sojourn.jpg";
}

void TstBundle::bareBackgroundNames()
{
    QFETCH(QString, name);
    QFETCH(QString, file);

    const QString bare = ":/Background/" + name;
    // If a file had the bare name, QImage would open it directly and the search by suffix would
    // not be exercised.
    QVERIFY(!QFile::exists(bare));
    // Exactly one file carries the name, so adding a suffix cannot pick the wrong one.
    const QStringList sharing = QDir(":/Background").entryList({name + ".*"}, QDir::Files);
    QCOMPARE(sharing, QStringList{file});

    const QImage stored(":/Background/" + file);
    const QImage found(bare);
    // The size is checked before the pixels because two null images compare equal.
    QCOMPARE(found.size(), QSize(1920, 1200));
    QCOMPARE(found, stored);
    QCOMPARE(QPixmap(bare).size(), QSize(1920, 1200));

    // A style sheet naming the bare path draws the picture from its top-left corner.
    QFrame frame;
    // The style sheet's "#probe" selector matches by this object name; without it no background
    // would be drawn.
    frame.setObjectName("probe");
    frame.resize(64, 48);
    frame.setStyleSheet("#probe { background-image: url(" + bare + ");}");
    // grab() renders the frame without showing it.
    const QImage drawn = frame.grab().toImage();
    // The picture is neither scaled nor shifted, so a point in the frame matches the same point in
    // the file. In a 64 x 48 frame, (63, 47) is the last pixel.
    for (const QPoint at : {QPoint(0, 0), QPoint(20, 10), QPoint(63, 47)})
        QCOMPARE(pixelOf(drawn, at), pixelOf(stored, at));
}

// QTEST_MAIN would create the application before any test code runs, leaving no place to look at
// the bundle first.
int main(int argc, char *argv[])
{
    // The bundle registers itself during static initialisation, before any code of main.
    bundleReadyBeforeApplication =
        QFile::exists(":/icon/huaji.png") && QFile::exists(":/Background/praedestinatio.jpg");
    // Pixmaps and widgets need the application object, so it must exist before the tests run.
    QApplication app(argc, argv);
    TstBundle test;
    // The result becomes the exit code: 0 when all tests passed, nonzero otherwise.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bundle.moc"
