// The main of the program's own tests: the application object is the program's, so that its
// exception handler and Qt's German texts are what the tests meet. Qt runs offscreen unless the
// caller chose another platform (the window tests run under Xvfb with QT_QPA_PLATFORM=xcb).

#include "startup/appinit/AppInitModule.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AppInit::TalvoraApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
