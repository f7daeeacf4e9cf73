/*
 * Lets the user pick a map and zoom the map window attached to the selector. Choices travel from
 * the combo box through SelectionChanged to the window, and mapSelected follows; the other way,
 * SelectShownMap sets the box from the path the window shows. The counter selecting_ marks changes
 * made by the program, so that they do not load a map. For the map page, Create has new frames get
 * a selector filled from the map sequence and a listener that keeps it matched.
 */
#include "MapTopSelector.h"

#include "map/sequence/Kartenfolge.h"
#include "map/window/MapTabCard.h"
#include "map/window/MapWindowModule.h"
#include "map/window/VaskWindow.h"

#include "frame/ModuleResources.h"
#include "frame/Paths.h"
#include "platform/Text.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

TMapTopSelectorFrame::TMapTopSelectorFrame(QWidget* owner)
    : QFrame(owner), ZoomBar(new QToolBar(this)), MapSelection(new QComboBox(this)) {
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    ZoomBar->setIconSize(QSize(16, 16));
    auto addButton = [this](const char* key, const QString& hint, auto slot) {
        QAction* action = ZoomBar->addAction(QIcon(ModuleResources::ToolbarBitmap(key)), hint);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    ZoomPlus = addButton("Modul_Function_Zoom_Plus", QStringLiteral("Hineinzoomen"),
                         [this] { SetZoom(window_ ? window_->GetZoomFactor() * 2 : 1); });
    ZoomOne =
        addButton("Modul_Function_Zoom_1", QStringLiteral("Zoom 1:1"), [this] { SetZoom(1); });
    ZoomMinus = addButton("Modul_Function_Zoom_Minus", QStringLiteral("Herauszoomen"),
                          [this] { SetZoom(window_ ? window_->GetZoomFactor() * 0.5 : 1); });
    layout->addWidget(ZoomBar);
    MapSelection->setEditable(false);
    MapSelection->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(MapSelection, 1);
    connect(MapSelection, &QComboBox::currentIndexChanged, this,
            &TMapTopSelectorFrame::SelectionChanged);
}

void TMapTopSelectorFrame::ClearMaps() {
    // Clearing moves the current index to -1, and that signal would reach SelectionChanged. A
    // counter rather than a flag lets such sections nest.
    ++selecting_;
    MapSelection->clear();
    --selecting_;
    paths_.clear();
}

void TMapTopSelectorFrame::AddMap(const QString& caption, const std::string& path) {
    // Paths and box entries share their index, so both must grow together.
    paths_.push_back(path);
    ++selecting_;
    MapSelection->addItem(caption);
    // Qt selects the first item added to an empty box by itself; this undoes it, and the caller
    // chooses afterwards.
    MapSelection->setCurrentIndex(-1);
    --selecting_;
}

void TMapTopSelectorFrame::SelectShownMap() {
    int found = -1;
    if (window_) {
        const std::string& shown = window_->PathName();
        const std::string folder = Singletons::Paths::Instance().GetMapDir();
        // List entries may be full paths or relative to the map folder. With the folder "K:/maps/"
        // a shown "K:/maps/a/b" also matches the entry "a/b".
        const std::string inFolder =
            shown.starts_with(folder) ? shown.substr(folder.size()) : std::string();
        for (size_t i = 0; i < paths_.size() && found < 0; ++i)
            if (paths_[i] == shown || (!inFolder.empty() && paths_[i] == inFolder))
                found = int(i);
    }
    ++selecting_;
    MapSelection->setCurrentIndex(found);
    --selecting_;
    UpdateButtons();
}

void TMapTopSelectorFrame::SetZoom(double zoom) {
    if (!window_)
        return;
    window_->SetZoomFactor(std::clamp(zoom, kMinZoom, kMaxZoom));
    UpdateButtons();
}

void TMapTopSelectorFrame::UpdateButtons() {
    const double zoom = window_ ? window_->GetZoomFactor() : 1.0;
    ZoomPlus->setEnabled(window_ && zoom < kMaxZoom);
    ZoomMinus->setEnabled(window_ && zoom > kMinZoom);
    // Doubling and halving are exact in floating point, so going from 1 to 2 and back gives 1
    // again as long as no limit cuts in.
    ZoomOne->setEnabled(window_ && zoom != 1.0);
}

void TMapTopSelectorFrame::SelectionChanged(int index) {
    if (selecting_ || !window_ || index < 0 || index >= MapCount())
        return;
    window_->SetPathName(Singletons::Paths::Instance().ResolveMapPath(paths_[size_t(index)]));
    UpdateButtons();
    // Sent last, so receivers find the new map already set.
    emit mapSelected();
}

std::string FormatMapCaption(const std::string& caption) {
    std::string out;
    bool space = false;
    for (const char c : caption) {
        // isspace needs a non-negative value, and a signed char holds umlauts as negative ones.
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        // A run of white space is held back and becomes one space before the next character:
        // "Karte  A|Nord" gives "Karte A: Nord".
        if (space)
            out += ' ';
        space = false;
        if (c == '|')
            out += ": ";
        else
            out += c;
    }
    if (space)
        out += ' ';
    return out;
}

void FillTopSelector(TMapTopSelectorFrame& selector) {
    const int count = Modul::Kartenfolge::MapSequenceCount();
    if (selector.MapCount() == count)
        return;
    selector.ClearMaps();
    for (int n = 1; n <= count; ++n) {
        Modul::Kartenfolge::Info info;
        if (Modul::Kartenfolge::GetMapSequenceInfo(n, info))
            selector.AddMap(Platform::FromAnsi(FormatMapCaption(info.Caption)), info.MapFile);
    }
    selector.SelectShownMap();
}

namespace Modul::MapWindow_AddTopSelector {

namespace {

// Selects the shown map in the map page's selector whenever the main map changes.
class SelectorListener : public MapEventListener {
public:
    void OnMapNotify(MapEventInfo& event) override {
        MapEventListener::OnMapNotify(event);
        if (selector)
            selector->SelectShownMap();
    }

    // Becomes null when the selector is destroyed, and notifications then pass it by.
    QPointer<TMapTopSelectorFrame> selector;
};

} // namespace

void Create() {
    Modul::MapWindow* module = Modul::MapWindow::Instance();
    if (!module)
        return;
    module->AddFrameFactory([](TMapTabCard& frame) {
        // Static, because the registration holds its address beyond this call; a new frame points
        // it at its own selector.
        static SelectorListener listener;
        auto* selector = new TMapTopSelectorFrame(&frame);
        if (auto* layout = qobject_cast<QVBoxLayout*>(frame.layout()))
            layout->insertWidget(0, selector);
        // Comes before the filling, whose last step looks up the window's path.
        selector->SetMapWindow(frame.wndMap);
        FillTopSelector(*selector);
        listener.selector = selector;
        AddMapEventListener(&listener);
    });
}

} // namespace Modul::MapWindow_AddTopSelector
