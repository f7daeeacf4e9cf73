#pragma once
// The whole program started on a tiny sample data set in a temporary folder, with its own runtime
// folder and a prompt service that answers for the user, its main window shown: the start of the
// window tests under Xvfb.

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "PrivateRuntimeFolder.h"
#include "SampleDataSet.h"
#include "WindowChecks.h"
#include "browser/core/BrowserInterface.h"
#include "browser/core/Quarnet_Browser.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "startup/appinit/AppInitModule.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

struct SampleProgram {
    TestSupport::TempDir dir;
    PrivateRuntimeFolder runtime{dir.Path() / "run"};
    AnsweringPromptService prompts;
    std::unique_ptr<AppInit::TAppInitModule> module;
    TMainWindow* window = nullptr;

    // Builds the edition's data set, starts the program on it and shows the main window at a fixed
    // size, or as the program shows it; call it under ASSERT_NO_FATAL_FAILURE.
    void Start(int edition, bool asTheProgramShowsIt = false) {
        SampleData::BuildSampleDataSet(dir.Path(), {edition, true});
        std::filesystem::create_directories(dir.Path() / "bin");
        Quarnet_Browser::ServerSettings.port = 0; // tests run side by side
        module = std::make_unique<AppInit::TAppInitModule>(dir.Path() / "bin");
        ASSERT_FALSE(module->Basis().Terminated());
        window = module->Basis().MainWindow();
        if (asTheProgramShowsIt) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        } else {
            ASSERT_TRUE(TestSupport::ShowWindow(window));
        }
        // The information browser's control comes in the event loop's turn after the first paint.
        ASSERT_TRUE(QTest::qWaitFor([] { return TheBrowser && TheBrowser->GetControl(); }, 10000));
    }
};
