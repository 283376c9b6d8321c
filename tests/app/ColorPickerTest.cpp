// The color picker: the palette cells, where the popup goes near the screen's edges, the cell hit
// areas, and the swatch that opens it.

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/ColorGrid.h"
#include "app/ColorPalette.h"
#include "app/ColorPickerPopup.h"
#include "app/ColorSwatch.h"

// Registers ColorRef with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(ColorRef)

class CColorPickerTest : public QObject {
    Q_OBJECT

private slots:
    // Reference values from Python's colorsys.hls_to_rgb with each channel times 255 truncated.
    void paletteCellsAreTheHlsColors_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<ColorRef>("colour");
        QTest::newRow("hue 0, darkest") << 0 << 0 << ColorRef{0x030363};
        QTest::newRow("hue 0, middle") << 0 << 2 << ColorRef{0x1313F7};
        QTest::newRow("hue 39, second row") << 3 << 1 << ColorRef{0x05A5B3};
        QTest::newRow("hue 75, darkest") << 5 << 0 << ColorRef{0x036319};
        QTest::newRow("hue 120, lightest") << 6 << 4 << ColorRef{0xF0FCB4};
        QTest::newRow("hue 188, fourth row") << 9 << 3 << ColorRef{0xFA64A3};
        QTest::newRow("hue 215, middle") << 11 << 2 << ColorRef{0xEA13F7};
        QTest::newRow("black") << 12 << 0 << ColorRef{0x000000};
        QTest::newRow("dark grey") << 12 << 1 << ColorRef{0x3F3F3F};
        QTest::newRow("grey") << 12 << 2 << ColorRef{0x7F7F7F};
        QTest::newRow("light grey") << 12 << 3 << ColorRef{0xBFBFBF};
        QTest::newRow("white") << 12 << 4 << ColorRef{0xFFFFFF};
    }
    // Runs once per data row; QFETCH reads each value by its column name and type, and Cell must
    // return exactly that ColorRef.
    void paletteCellsAreTheHlsColors() {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(ColorRef, colour);
        QCOMPARE(CColorPalette::Cell(column, row), colour);
    }

    // Each row pairs an anchor rectangle with the top-left corner the 200 by 120 popup should get
    // on a 1280 by 1024 screen. For the lower-right row, below would end at 1010 + 120 = 1130,
    // past 1024, so it goes above at 990 - 120 = 870; its right edge lines up with the anchor's
    // right at 1260, giving x 1060. For the tall anchor, below ends at 1080 and above would start
    // at -120, so y is held at 0.
    void thePopupStaysOnTheScreen_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("position");
        // Used only to work out the expected point; it must match the size passed to PopupPosition
        // in the test function.
        const QSize popup(200, 120);
        QTest::newRow("room below: under the left edge") << QRect(100, 100, 40, 20) << QPoint(100, 120);
        QTest::newRow("lower right corner: above and to the left")
            << QRect(1220, 990, 40, 20) << QPoint(1260 - popup.width(), 990 - popup.height());
        QTest::newRow("right edge only: ends at the anchor's right")
            << QRect(1200, 100, 60, 20) << QPoint(1060, 120);
        QTest::newRow("wider than the room on the left: at the screen's left")
            << QRect(10, 990, 40, 20) << QPoint(10, 870);
        QTest::newRow("tall anchor at the top: never above the screen")
            << QRect(600, 0, 40, 960) << QPoint(600, 0);
    }
    void thePopupStaysOnTheScreen() {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, position);
        QCOMPARE(PopupPosition(anchor, QSize(200, 120), QRect(0, 0, 1280, 1024)), position);
    }

    // The first cell's hit area starts at x 12, since (11, 23) misses and (12, 23) hits, and
    // reaches (25, 35) inclusive.
    void cellsAreHitOnePixelLargerToTheRightAndBelow() {
        int column = -1;
        int row = -1;
        QVERIFY(CColorGrid::CellAt(QPoint(12, 23), column, row));
        QCOMPARE(QPoint(column, row), QPoint(0, 0));
        // The shared edge pixel belongs to the earlier cell: the first hit wins.
        QVERIFY(CColorGrid::CellAt(QPoint(25, 35), column, row));
        QCOMPARE(QPoint(column, row), QPoint(0, 0));
        QVERIFY(CColorGrid::CellAt(QPoint(26, 36), column, row));
        QCOMPARE(QPoint(column, row), QPoint(1, 1));
        QVERIFY(!CColorGrid::CellAt(QPoint(11, 23), column, row));
        // The custom field's centre lies outside every cell, so CellAt returns false there.
        QVERIFY(!CColorGrid::CellAt(CColorGrid::kCustomField.center(), column, row));
    }

    // The popup gets an anchor and a starting colour; the press and release both land on the
    // centre of the white cell in column 12, row 4.
    void releasingOnACellPicksItAndCloses() {
        CColorPickerPopup popup(QRect(100, 100, 40, 20), 0x123456);
        popup.show();
        const QPoint white = CColorGrid::CellRect(12, 4).center();
        QTest::mousePress(&popup.Grid(), Qt::LeftButton, {}, white);
        QTest::mouseRelease(&popup.Grid(), Qt::LeftButton, {}, white);
        // QDialog::result returns an int, hence the cast on the expected value.
        QCOMPARE(popup.result(), int(QDialog::Accepted));
        QCOMPARE(popup.PickedColor(), ColorRef{0xFFFFFF});
    }

    // The zero-delay timer fires once the event loop runs inside swatch.click(), while the popup
    // is the active modal widget; it then clicks the black cell so that click() can return.
    void theSwatchTakesThePickedColor() {
        CColorSwatch swatch;
        swatch.SetColor(0x123456);
        swatch.show();
        QSignalSpy changed(&swatch, &CColorSwatch::ColorChanged);
        QTimer::singleShot(0, [] {
            auto* popup = qobject_cast<CColorPickerPopup*>(QApplication::activeModalWidget());
            // A failing QVERIFY here returns only from the lambda, not from the test function.
            QVERIFY(popup != nullptr);
            const QPoint black = CColorGrid::CellRect(12, 0).center();
            QTest::mousePress(&popup->Grid(), Qt::LeftButton, {}, black);
            QTest::mouseRelease(&popup->Grid(), Qt::LeftButton, {}, black);
        });
        swatch.click();
        // Picking black must change the colour and emit ColorChanged exactly once.
        QCOMPARE(swatch.Color(), ColorRef{0x000000});
        QCOMPARE(changed.count(), 1);
    }

    void closeLeavesTheColorAlone() {
        CColorSwatch swatch;
        swatch.SetColor(0x123456);
        swatch.show();
        QSignalSpy changed(&swatch, &CColorSwatch::ColorChanged);
        // Escape closes the popup without a pick, so the colour keeps 0x123456 and no ColorChanged
        // is emitted.
        QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
        swatch.click();
        QCOMPARE(swatch.Color(), ColorRef{0x123456});
        QCOMPARE(changed.count(), 0);
    }

    void aDisabledSwatchIgnoresClicks() {
        CColorSwatch swatch;
        swatch.setEnabled(false);
        swatch.show();
        QSignalSpy changed(&swatch, &CColorSwatch::ColorChanged);
        QTest::mouseClick(&swatch, Qt::LeftButton);
        // No popup may open for a disabled swatch.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(changed.count(), 0);
    }
};

// QTEST_MAIN supplies main, which creates the application and runs every private slot; the moc
// include is needed because the Q_OBJECT class sits in this .cpp.
QTEST_MAIN(CColorPickerTest)
#include "ColorPickerTest.moc"
