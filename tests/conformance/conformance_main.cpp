// The conformance table runs Qt on the offscreen platform, chosen before Qt starts.
#include <gtest/gtest.h>

#include <QApplication>

#include "resources/module.h"
#include "tests/qt/qt_fixture.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TPrivateRuntimeDir runtime;
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    SetResourceModule(&ProgramModule());
    return RUN_ALL_TESTS();
}
