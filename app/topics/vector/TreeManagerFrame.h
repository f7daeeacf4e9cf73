#pragma once
// The draw layer asks a drawing frame for the elements it paints and hit-tests. Over a tree
// manager there is nothing to edit, select or load: the visits go to the manager, the rest is
// refused.

#include "draw/module/DrawingFrame.h"

namespace UD4 {
class TreeManager;
}

namespace Modul::VectorData {

class TreeManagerFrame : public UD4::Interface::DrawingFrame {
public:
    // The manager is borrowed and outlives the frame.
    explicit TreeManagerFrame(UD4::TreeManager& manager) : manager_(manager) {}

    QWidget* Widget() override;
    // Every visible element of the manager, without a scale test.
    void ForEachVisibleElement(const MapEventInfo& event, UD4::Interface::ElementTarget& target,
                               bool backward) override;
    // Nothing is selected.
    bool ForEachSelected(UD4::Interface::ElementTarget& target) override;
    bool InsertElement(std::unique_ptr<UD4::ElementInfo>& element, bool renameInPlace) override;
    void SetEditedElement(UD4::ElementInfo* element) override;
    UD4::ElementInfo* EditedElement() const override { return nullptr; }
    void SelectElement(UD4::ElementInfo* element) override;
    QTreeWidgetItem* LoadDrawingFile(const std::string& path) override;
    void AddToolbarAction(TModularAction& action) override;
    void btnLoadClick() override;
    void btnSaveClick(QTreeWidgetItem* sender = nullptr) override;

private:
    UD4::TreeManager& manager_;
};

} // namespace Modul::VectorData
