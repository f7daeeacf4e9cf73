// An A3 area of the sample data set's main map printed at 1:25,000 to a PDF file at 600 dpi
// (the print copy renewed, the map drawn into the area's box, which the footer makes taller, the
// listeners and the footer), against VSK_Draw of the same box of the same copy onto the same kind
// of printer. Each run also reports how far the peak resident memory rose above the memory at
// its start ("peak_MB"). Run both with --benchmark_repetitions=5; the print may take at most 1.3
// times the reference and raise the peak at most 50 MB above the reference's rise.

#include "print/MapAreaPrintData.h"
#include "print/PrintDefaults.h"
#include "print/PrintFooter.h"
#include "print/PrintMapArea.h"
#include "print/PrinterMetrics.h"

#include "SampleDataSet.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "map/window/MapWindowModule.h"
#include "map/window/VaskWindow.h"
#include "platform/DeviceContext.h"
#include "platform/Text.h"

#include <QApplication>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A kB value of /proc/self/status ("VmRSS", "VmHWM").
double StatusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0;
}

// Measures how far the peak resident memory rises above the memory at construction.
class PeakGrowth {
public:
    PeakGrowth() {
        // Resets the peak to the memory in use now (Linux 4.0 and later).
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = StatusMegabytes("VmRSS");
    }
    double Megabytes() const { return StatusMegabytes("VmHWM") - start_; }

private:
    double start_ = 0;
};

void SetUpPrinter(QPrinter& printer, const fs::path& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    printer.setResolution(600);
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF()));
}

// The map page on the sample data set's main map, its whole A3 page as the print area.
class Setting {
public:
    Setting() : pages(&form, true), module(&pages) {
        fs::remove_all(base);
        SampleData::BuildSampleDataSet(base, {5, false});
        Interface::SetMapWindow(&module);
        basis.SetBaseFolder(base);
        form.resize(1000, 800);
        form.show();
        module.SetMap("\\KARTEN\\Talvora_5.VSK", 1.0, std::nullopt, true);
        QApplication::processEvents();

        MapPrint::Defaults().maxPaperWidthMm = 420;
        MapPrint::Defaults().maxPaperHeightMm = 297;
        MapPrint::Defaults().copyright = "Kartengrundlage: Beispieldaten";
        SetUpPrinter(MapPrint::Printer(), base / "karte.pdf");
        MapPrint::NotifyPrinterChanged();
        MapPrint::MapAreaPrintData& data = MapPrint::MapAreaPrintData::Instance();
        data.Init();
        // 297 x 420 mm at 1:25,000, less a little for the footer.
        Coord centre{VSK_KIND_GK, 0, 0, 0};
        module.GetVaskWindow()->GetPos(centre, 5);
        CoordRect r;
        r.Init(Coord{centre.kind, centre.context, centre.x + 4900, centre.y - 3650});
        r.Extend(Coord{centre.kind, centre.context, centre.x - 4900, centre.y + 3650});
        data.PrintArea().SetCorners(Quadrangle::FromRect(r));
        data.SetManualScale(25000);
    }
    fs::path base = fs::temp_directory_path() / "talvora_print_bench";
    Modul::Basis basis;
    QMainWindow form;
    LeftRightDataPageManager pages;
    Modul::MapWindow module;
};

// Made once and kept: its widgets cannot outlive the application object, which main ends. The
// data set goes at exit.
Setting& TheSetting() {
    static Setting* setting = [] {
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / "talvora_print_bench"); });
        return new Setting;
    }();
    return *setting;
}

void BM_PrintMapArea(benchmark::State& state) {
    TheSetting();
    double peak = 0;
    for (auto _ : state) {
        const PeakGrowth growth;
        if (!MapPrint::PrintMapArea(true, 1))
            state.SkipWithError("the print failed");
        peak = std::max(peak, growth.Megabytes());
    }
    const CoordRect& r = MapPrint::MapAreaPrintData::Instance().PrintRect();
    state.counters["width"] = r.maxX - r.minX;
    state.counters["height"] = r.maxY - r.minY;
    state.counters["peak_MB"] = peak;
}

void BM_VskDrawReference(benchmark::State& state) {
    Setting& setting = TheSetting();
    MapPrint::MapAreaPrintData& data = MapPrint::MapAreaPrintData::Instance();
    data.RenewPrintMap();
    const CoordRect r = data.PrintRect();
    QPrinter printer;
    SetUpPrinter(printer, setting.base / "reference.pdf");
    double peak = 0;
    for (auto _ : state) {
        const PeakGrowth growth;
        {
            Platform::PrinterDeviceContext dc(printer);
            // The box the print draws the map into: the rectangle, made taller by the footer.
            MapPrint::FooterInfo footer;
            footer.canvas = &dc;
            footer.right = int(r.maxX - r.minX);
            footer.bottom = int(r.maxY - r.minY);
            footer.formArea = &MapPrint::FormPrintAreaPixels();
            footer.scaleBar = true;
            MapPrint::LayoutPrintFooter(footer, Platform::FromAnsi(MapPrint::Defaults().copyright));
            const RECT box{0, 0, footer.right, footer.bottom};
            VSK_Draw(data.PrintMap(), &dc, &box, nullptr, int(r.minX), int(r.minY));
        }
        peak = std::max(peak, growth.Megabytes());
    }
    state.counters["peak_MB"] = peak;
}

} // namespace

BENCHMARK(BM_VskDrawReference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintMapArea)->Unit(benchmark::kMillisecond)->Iterations(3);
