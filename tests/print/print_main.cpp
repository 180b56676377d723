// The print service tests start their own print service before Qt's print support first asks
// for printers, so that Qt only ever sees that service; without it every test skips and says
// why.
#include <gtest/gtest.h>

#include <QApplication>

#include "resources/module.h"
#include "tests/print/private_cups.h"

TPrivateCups* PrintService = nullptr;
std::string PrintServiceMissing;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TPrivateCups service;
    // Listing the tests (as the build does to find them) starts nothing.
    PrintServiceMissing = GTEST_FLAG_GET(list_tests) ? "only listing" : service.Start();
    if (PrintServiceMissing.empty()) {
        PrintService = &service;
    }
    QApplication application(argc, argv);
    SetResourceModule(&ProgramModule());
    const int result = RUN_ALL_TESTS();
    service.Stop();
    return result;
}
