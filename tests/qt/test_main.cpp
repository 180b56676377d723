// The Qt tests run on the offscreen platform, chosen before Qt starts: test discovery at build
// time runs this program without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "resources/module.h"
#include "shell/host/program_facts.h"
#include "tests/qt/qt_fixture.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TPrivateRuntimeDir runtime;
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    SetResourceModule(&ProgramModule());
    // As the entry hands them in: the run's folder is where the tests start.
    SetProgramFacts({"Hourvane", "hourvane.pdf", QDir::currentPath().toStdString()});
    return RUN_ALL_TESTS();
}
