#pragma once
// The symbol icon chooser: the folder set in a grid, a button that adds picture files, OK and
// Cancel. The attribute editor shows it in a dialog and reads the current icon after OK.

#include "SymbolIconGrid.h"

#include "platform/PromptService.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace SymbolIcon {
class AbstractSI;
}

class TUD4_Attribute_IconEditorFrame : public QWidget {
    Q_OBJECT
public:
    explicit TUD4_Attribute_IconEditorFrame(QWidget* parent = nullptr);

    // The chosen icon; selecting a cell with an icon makes that icon the current one.
    SymbolIcon::AbstractSI* CurrentIcon() const { return current_; }
    void SetCurrentIcon(SymbolIcon::AbstractSI* icon) { current_ = icon; }

    QTableWidget* IconGrid;
    QPushButton* btnAddIcon;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    // Bitmap files, several at once.
    Platform::FileRequest IconOpenDialog;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Arrange();

    SymbolIcon::VCL::GridPeer peer_;
    SymbolIcon::AbstractSI* current_ = nullptr;
};
