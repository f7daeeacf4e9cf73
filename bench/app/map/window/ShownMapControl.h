#pragma once
// A shown map control whose client area is 1920 x 1080 pixels over a map file written from the
// spec, with the live-painting link in front of its chain as on the map page, its map painted
// once: the window of the benchmarks of live painting.

#include "map/window/DynaPaint.h"

#include "VskFixture.h"

#include <QApplication>
#include <QWindow>

#include <filesystem>

class ShownMapControl {
public:
    static constexpr int kClientWidth = 1920;
    static constexpr int kClientHeight = 1080;

    // A map of the client size in tiles of 256 x 256 pixels, 8 bits deep.
    static VskFixture::MapSpec ClientSizedSpec() {
        VskFixture::MapSpec spec;
        spec.tileWidth = 256;
        spec.tileHeight = 256;
        spec.image = VskFixture::MakeImage(kClientWidth, kClientHeight, 8, 5);
        return spec;
    }

    // With a live painter, it is registered before the first paint (and left registered).
    explicit ShownMapControl(const VskFixture::MapSpec& spec = ClientSizedSpec(),
                             DynaPainter* painter = nullptr) {
        const auto path = std::filesystem::temp_directory_path() / "talvora_shown_map_bench.vsk";
        VskFixture::WriteFile(path, VskFixture::Write(spec).bytes);
        window.setFrameStyle(QFrame::NoFrame);
        window.resize(kClientWidth, kClientHeight);
        window.show();
        while (!window.windowHandle()->isExposed())
            QApplication::processEvents();
        window.SetMapFile(path, 1.0, std::nullopt);
        std::filesystem::remove(path); // the engine holds the file open
        DynaPaintManager::Install(window);
        if (painter)
            DynaPaintManager::Register(painter);
        window.viewport()->repaint();
        QApplication::processEvents();
    }

    bool HasClientSize() const {
        return window.viewport()->size() == QSize(kClientWidth, kClientHeight);
    }

    TVaskWindow window{nullptr};
};
