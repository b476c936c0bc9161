// The main window shows itself at the latest 4 s after start-up, even when nothing said the
// program was ready to show.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "desktop/shell/application.h"
#include "desktop/shell/main_window.h"
#include "support/qt_support.h"

namespace dentara::shell {
namespace {

TEST(ShowFallback, TheWindowShowsWithinFourSecondsWhenReadyNeverShowedIt) {
    QTemporaryDir home;
    testing_support::StubDialogs dialogs;
    Application program{dialogs, home.filePath("data")};
    QElapsedTimer clock;
    clock.start();
    program.start(std::nullopt);
    // Ready showed the window; take that back, as if ready had never come.
    program.window().hide();
    const qint64 early = kShowFallbackMs - 1000;
    if (clock.elapsed() < early) {
        QTest::qWait(static_cast<int>(early - clock.elapsed()));
        EXPECT_FALSE(program.window().isVisible()) << "shown before the fallback was due";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.window().isVisible(); }, 3000));
    // A coarse timer may fire up to 5 % early; leave room for the clocks' rounding too.
    EXPECT_GE(clock.elapsed(), kShowFallbackMs * 9 / 10);
}

}  // namespace
}  // namespace dentara::shell
