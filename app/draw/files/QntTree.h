#pragma once
// The drawing tree in the overlay format's events: the tree writer turns a drawing node's folders
// and elements into the document, the tree builder builds folder and element nodes under a
// drawing node from it. Every other drawing format meets the tree through these events too.

#include "formats/xml/Xml_StreamTarget_StateMachine.h"

#include "engine/vaskview32.h"

#include <memory>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace UD4 {

class PointList;
namespace Attribute {
class Model;
}

namespace LoadSave {

// Writes the document of every child of the drawing node into the target; the caller brackets it
// with the target's BeginDocument and EndDocument.
void WriteTreeToXml(QTreeWidgetItem* drawing, XML_StreamTarget& target);

// Builds the nodes of one document under a drawing node, each as its end tag (elements) or start
// tag (folders) arrives. The nodes' elements belong to the tree, whose owner frees them. A root
// other than "Quarnet", or content under a root whose Type is not "Overlay", is XML_Exception '?';
// a document without any root ends with EndDocument false.
class TreeFromStreamTarget : public XML_StreamTarget_StateMachine {
public:
    TreeFromStreamTarget(QTreeWidget* tree, QTreeWidgetItem* drawing);
    ~TreeFromStreamTarget() override;

    bool EndDocument(bool ok) override;

protected:
    int32_t OnStart(int32_t parentState, const std::string& tag) override;
    void OnAttribute(int32_t state, const std::string& name) override;
    void OnEnd(int32_t state, int32_t parentState) override;

private:
    void OnElementAttribute(int32_t state, const std::string& name);
    void AddFolder();
    void AddElement(int32_t state);

    bool rootSeen_ = false;
    bool accepting_ = false;
    bool closed_ = false;
    bool visible_ = true;
    Coord point_{};
    QTreeWidget* tree_;
    int32_t sides_ = 4;
    double size_ = 10.0;
    bool metres_ = false;
    std::string text_;
    std::unique_ptr<Attribute::Model> model_;
    std::unique_ptr<PointList> points_;
    // The drawing node, then the folders open around the current element.
    std::vector<QTreeWidgetItem*> nodes_;
};

} // namespace LoadSave
} // namespace UD4
