// Test entry for core tests: a QCoreApplication so that timers and event loops work.
#include "data/firebird.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    merleg::fb::ShutdownClient();
    return rc;
}
