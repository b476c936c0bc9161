// The main of the widget tests: one QApplication for the whole run, offscreen unless a platform
// was chosen, so the tests need no display. The tests that run under a virtual X server use it.
#include <gtest/gtest.h>

#include <QApplication>

#ifndef DENTARA_TEST_PLATFORM
#define DENTARA_TEST_PLATFORM "offscreen"
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", DENTARA_TEST_PLATFORM);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
