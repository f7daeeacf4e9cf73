// Linked into the test programs that use the real web view: their browsers' controls come from the
// control library the test program links, as the program's come from the one it loads by name.

#include "browser/core/Quarnet_Browser.h"
#include "browser/core/WebViewLibrary.h"

#include <gtest/gtest.h>

namespace {

class LinkedWebView : public ::testing::Environment {
public:
    void SetUp() override { Quarnet_Browser::NewControl = TalvoraWebView_NewControl; }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new LinkedWebView);

} // namespace
