// The pacing of preview playback.

#include <QtTest>

#include "render/PlaybackClock.h"

class CPlaybackClockTest : public QObject {
    Q_OBJECT

private slots:
    // The interval is half a frame period in whole milliseconds: 1000 / 30 / 2 = 16.67 becomes 16.
    // A rate of 0 gives 500.
    void thePollIsHalfAFramePeriod_data() {
        QTest::addColumn<float>("rate");
        QTest::addColumn<int>("interval");
        QTest::newRow("25 fps") << 25.0f << 20;
        QTest::newRow("30 fps") << 30.0f << 16;
        QTest::newRow("20 fps") << 20.0f << 25;
        QTest::newRow("100 fps") << 100.0f << 5;
        QTest::newRow("no rate") << 0.0f << 500;
    }
    void thePollIsHalfAFramePeriod() {
        QFETCH(float, rate);
        QFETCH(int, interval);
        QCOMPARE(CPlaybackClock::PollIntervalMs(rate), interval);
    }

    void framesAreDueAtTheFrameRate() {
        QCOMPARE(CPlaybackClock::FramesDue(20.0f, 1500), 30);
        QCOMPARE(CPlaybackClock::FramesDue(20.0f, 0), 0);
        // 25 ms is half of a 50 ms frame at 20 fps, and it rounds up to one frame.
        QCOMPARE(CPlaybackClock::FramesDue(20.0f, 25), 1); // rounded to the nearest frame
    }

    void aSlowDrawFallsBehindAndNeverRunsAhead() {
        CPlaybackClock clock;
        clock.Start(20.0f, 1000);
        QVERIFY(!clock.IsFrameDue(1000));
        QVERIFY(clock.IsFrameDue(1025));
        clock.FrameDrawn(1025);
        QVERIFY(!clock.IsFrameDue(1050));
        // Half a second without a frame: ten are due, and each poll may draw one.
        QVERIFY(clock.IsFrameDue(1525));
        for (int drawn = 1; drawn < 11; ++drawn) {
            clock.FrameDrawn(1525);
        }
        QVERIFY(!clock.IsFrameDue(1525));
        // The count covers the frame drawn at 1025 plus the ten drawn at 1525.
        QCOMPARE(clock.FramesDrawn(), 11);
    }

    void theMeasuredRateCountsTheCurrentSecond() {
        CPlaybackClock clock;
        clock.Start(20.0f, 0);
        for (int frame = 0; frame <= 10; ++frame) {
            // Eleven frames are drawn from 0 to 500 ms, 50 ms apart, for a measured rate of 20.
            clock.FrameDrawn(frame * 50);
        }
        QCOMPARE(clock.MeasuredFrameRate(), 20.0f);
    }
};

QTEST_MAIN(CPlaybackClockTest)
#include "PlaybackClockTest.moc"
