#pragma once
// A web browser control that loads nothing and records what it is told to load.

#include "browser/core/TWebBrowser.h"

#include <QWidget>

#include <string>
#include <vector>

class RecordingControl : public QWidget, public TWebBrowser {
public:
    using QWidget::QWidget;
    QWidget* Widget() override { return this; }
    void Navigate(const std::string& url) override { navigated.push_back(url); }
    std::vector<std::string> navigated;
};
