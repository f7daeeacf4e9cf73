#pragma once
// The drawing page of a module made for one test, offscreen, with every question answered and a
// map window that records centring, repaints and showing the map page; and helpers that build
// the drawing tree's nodes.

#include "AnsweringPromptService.h"
#include "NullMapWindow.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "map/window/MapFunction.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct RecordingMap : NullMapWindow {
    void SetCenter(const Coord& center, bool) override { centres.push_back(center); }
    void Invalidate() override { ++repaints; }
    TVaskWindow* ShowMapPage() override {
        ++mapPageShown;
        return nullptr;
    }
    std::vector<Coord> centres;
    int repaints = 0;
    int mapPageShown = 0;
};

// The n-th point of every element built here: zone 3, 100 m steps to the north-east.
inline Coord TestPoint(int n) {
    return Coord{VSK_KIND_GK, 3, 5550000.0 + 100 * n, 3500000.0 + 100 * n};
}

class DrawAddonsPage : public ::testing::Test {
protected:
    DrawAddonsPage() {
        basis.SetAppName("Talvora");
        CreateDataPageManager(true);
        TZeichnenV3Frame::Register();
        module = std::make_unique<Modul::ZeichnenV3::Class>();
        module->ShowPage(false);
        page = static_cast<TZeichnenV3Frame*>(module->GetFrame());
        tree = page->Tree;
    }
    ~DrawAddonsPage() override {
        MapFunction::Activate(nullptr);
        module.reset();
        Modul::ZeichnenV3::SetFrameMaker({});
    }

    // "Neue Zeichnung", always the first drawing.
    QTreeWidgetItem* DefaultDrawing() const { return tree->topLevelItem(0); }
    QTreeWidgetItem* AddDrawing(const std::string& path) {
        auto view = std::make_unique<UD4::TreeAttrView::FileOnDisk>();
        view->SetAttribute(UD4::Attribute::kFileName, path);
        return Insert(UD4::ElementInfo::ElementInfoFromTreeView(std::move(view)), nullptr);
    }
    QTreeWidgetItem* AddFolder(QTreeWidgetItem* parent, const std::string& name) {
        auto folder = UD4::ElementInfo::ElementInfoFromTreeView(
            std::make_unique<UD4::TreeAttrView::Folder>());
        folder->GetTreeAttrView()->SetName(name);
        return Insert(std::move(folder), parent);
    }
    // An element of the painter's kind with `points` points; without a name it shows its kind.
    QTreeWidgetItem* AddElement(QTreeWidgetItem* parent,
                                std::unique_ptr<UD4::Painter::Base> painter,
                                const std::string& name, int points = 2) {
        auto element = std::make_unique<UD4::ElementInfo>(std::move(painter));
        for (int i = 0; i < points; ++i)
            element->GetPointList()->Append(TestPoint(i));
        if (!name.empty())
            element->GetTreeAttrView()->SetName(name);
        return Insert(std::move(element), parent);
    }
    QTreeWidgetItem* AddLine(QTreeWidgetItem* parent, const std::string& name, int points = 2) {
        return AddElement(parent, std::make_unique<UD4::Painter::Line>(), name, points);
    }

    // The first node with the text, in tree order.
    QTreeWidgetItem* Node(const QString& text) const {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }
    static UD4::ElementInfo* ElementOf(QTreeWidgetItem* node) {
        return UD4::TreeNodes::GetElement(node);
    }
    void Select(const QStringList& texts) const {
        tree->clearSelection();
        for (const QString& text : texts)
            Node(text)->setSelected(true);
    }
    QStringList Selected() const {
        QStringList texts;
        for (QTreeWidgetItem* node : tree->selectedItems())
            texts << node->text(0);
        texts.sort();
        return texts;
    }

    AnsweringPromptService prompts;
    Modul::Basis basis;
    RecordingMap map;
    std::unique_ptr<Modul::ZeichnenV3::Class> module;
    TZeichnenV3Frame* page = nullptr;
    QTreeWidget* tree = nullptr;

private:
    QTreeWidgetItem* Insert(std::unique_ptr<UD4::ElementInfo> element, QTreeWidgetItem* parent) {
        QTreeWidgetItem* node = element->GetTreeAttrView()->InsertIntoTree(tree, parent, true);
        EXPECT_NE(node, nullptr);
        element.release(); // the node holds it
        if (node && parent)
            parent->setExpanded(true);
        return node;
    }
};
