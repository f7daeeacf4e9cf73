#pragma once
// A window that shows the height profile of its own path, for pages that place a profile among
// their controls. Every paint draws the chart afresh into the whole client area.

#include "ProfileChart.h"

#include "elevation/model/DHMPath.h"

#include <QWidget>

class DHMProfileWindow : public QWidget {
    Q_OBJECT
public:
    explicit DHMProfileWindow(QWidget* parent = nullptr);

    DHM_Path& Path() { return path_; }
    // What the last paint drew.
    const DHM_DrawnProfileData& DrawnData() const { return drawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DHM_Path path_;
    DHM_DrawnProfileData drawn_;
};

// Paints the chart of the path over the widget's whole client area on white, with a fresh record
// that receives what the drawing worked out.
void PaintProfile(QWidget& widget, const DHM_Path& path, DHM_DrawnProfileData& drawn);
