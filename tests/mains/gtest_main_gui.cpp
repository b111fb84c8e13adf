// Test entry for window tests: a QApplication on the offscreen platform unless another is set, in the
// program's own style.
#include "data/firebird.h"
#include "ui/app/app_style.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The windows are tested in the look the program gives them.
    merleg::InstallAppStyle(&app);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    merleg::fb::ShutdownClient();
    return rc;
}
