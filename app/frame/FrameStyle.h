#pragma once
// The program's widget style: the platform's own style, except that the tool bar's extension
// button gets its picture only when it first shows. Qt reads that picture as an image file in the
// tool bar's constructor, and its first image file loads every image format plug-in there is
// (with the SVG and JPEG libraries), which the main window's first paint would otherwise wait for;
// the button shows only on a tool bar too narrow for its buttons.

#include <QProxyStyle>

class TFrameStyle : public QProxyStyle {
public:
    TFrameStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
