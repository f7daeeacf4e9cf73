/*
 * Creates a TWebEngineBrowser for the owner and returns it as a TWebBrowser.
 */
#include "TWebEngineBrowser.h"

#include "browser/core/WebViewLibrary.h"

TWebBrowser* TalvoraWebView_NewControl(QWidget* owner) {
    return new TWebEngineBrowser(owner);
}
