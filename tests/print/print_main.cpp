// The print service tests start their own print service before Qt's print support first asks
// for printers, so that Qt only ever sees that service. Where it cannot run (not root, no cupsd)
// every test skips and says why; where it should run and did not, every test fails.
#include <gtest/gtest.h>

#include <QApplication>

#include "resources/module.h"
#include "tests/print/private_cups.h"
#include "tests/qt/qt_fixture.h"

TPrivateCups* PrintService = nullptr;
TPrivateCups::TStart PrintServiceStart = TPrivateCups::TStart::Unavailable;
std::string PrintServiceMissing = "only listing the tests";

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TPrivateRuntimeDir runtime;
    ::testing::InitGoogleTest(&argc, argv);
    TPrivateCups service;
    // Listing the tests (as the build does to find them) starts nothing.
    if (!GTEST_FLAG_GET(list_tests)) {
        PrintServiceStart = service.Start();
        PrintServiceMissing = service.Reason();
        if (PrintServiceStart == TPrivateCups::TStart::Running) {
            PrintService = &service;
        }
    }
    QApplication application(argc, argv);
    SetResourceModule(&ProgramModule());
    const int result = RUN_ALL_TESTS();
    service.Stop();
    return result;
}
