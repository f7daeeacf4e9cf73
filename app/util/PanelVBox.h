#pragma once
// Stacks controls from top to bottom in a panel and makes the panel, and the parents above it,
// as tall as the stack. A hidden control takes no room.

#include <vector>

class QWidget;

class TPanel_VBox {
public:
    TPanel_VBox(QWidget* panel, int gap, int margin);

    // The control is not owned.
    void Add(QWidget* control, bool arrange);
    void Arrange();

private:
    QWidget* panel_;
    int gap_;
    int margin_;
    std::vector<QWidget*> controls_;
};
