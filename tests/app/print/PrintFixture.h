#pragma once
// The map page on the main map of the tiny sample data set (built once per test program), with
// the program's printer set up as an A3 PDF file at 600 dpi without margins and the print state
// and defaults as the start-up leaves them.

#include "print/MapAreaPrintData.h"
#include "print/PrintDefaults.h"
#include "print/PrinterMetrics.h"

#include "map/window/MapFunction.h"
#include "map/window/MapWindowModule.h"
#include "map/window/VaskWindow.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "SampleDataSet.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class SampleMapPrint : public ::testing::Test {
protected:
    static constexpr int kDpi = 600;
    // A3 at 600 dpi.
    static constexpr int kPageWidth = 7016;
    static constexpr int kPageHeight = 9921;
    static constexpr const char* kNotice = "Kartengrundlage: Beispieldaten \xA9 Talvora-Test";

    static void SetUpTestSuite() {
        data = std::make_unique<TestSupport::TempDir>();
        SampleData::BuildSampleDataSet(data->Path(), {5, true});
    }
    static void TearDownTestSuite() { data.reset(); }

    SampleMapPrint() : pages(&form, true), module(&pages) {
        Interface::SetMapWindow(&module);
        basis.SetBaseFolder(data->Path());
        form.resize(900, 700);
        form.show();
        module.SetMap("\\KARTEN\\Talvora_5.VSK", 1.0, std::nullopt, true);
        window = module.GetVaskWindow();
        QCoreApplication::processEvents();

        MapPrint::PrintDefaults& defaults = MapPrint::Defaults();
        defaults = MapPrint::PrintDefaults();
        defaults.maxPaperWidthMm = 420;
        defaults.maxPaperHeightMm = 297;
        defaults.defaultScale = 25000;
        defaults.copyright = kNotice;
        SetUpPrinter(QPageSize::A3, QPageLayout::Portrait);
        pdf = dir.Path() / "karte.pdf";
        MapPrint::Printer().setOutputFileName(QString::fromStdString(pdf.string()));

        MapPrint::MapAreaPrintData& print = Data();
        print.Init();
        print.SetManualScale(0);
        print.SetFillPage(false);
        print.SetAlignment(5);
        print.PrintArea().Clear();
        print.PrintArea().SetVisible(true);
        print.ReleasePrintMap();
        print.RecomputeAutoScale();
    }
    ~SampleMapPrint() override {
        Data().ReleasePrintMap();
        MapFunction::Activate(nullptr);
    }

    static MapPrint::MapAreaPrintData& Data() { return MapPrint::MapAreaPrintData::Instance(); }

    // The program's printer as a PDF file of the page at 600 dpi, the whole paper printable.
    static void SetUpPrinter(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
        QPrinter& printer = MapPrint::Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(kDpi);
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(QPageSize(size), orientation, QMarginsF()));
        MapPrint::NotifyPrinterChanged();
    }

    // The map's centre in Gauss-Krueger coordinates, and a point east and north of it.
    Coord Centre() const {
        int size[2] = {0, 0};
        EXPECT_TRUE(VSK_GetSize(window->Map(), size));
        const Coord middle{VSK_KIND_MAPPIXEL, window->Map(), size[0] / 2.0, size[1] / 2.0};
        Coord c{VSK_KIND_GK, 0, 0, 0};
        EXPECT_TRUE(VSK_TransformCoords(&middle, &c));
        return c;
    }
    static Coord Offset(const Coord& c, double east, double north) {
        return Coord{c.kind, c.context, c.x + north, c.y + east};
    }

    // The print area as a rectangle, metres wide and high, around a point east and north of the
    // map's centre.
    void SetArea(double width, double height, double east = 0, double north = 0) {
        const Coord c = Offset(Centre(), east, north);
        CoordRect r;
        r.Init(Offset(c, -width / 2, height / 2));
        r.Extend(Offset(c, width / 2, -height / 2));
        ASSERT_TRUE(Data().PrintArea().SetCorners(Quadrangle::FromRect(r)));
    }

    static inline std::unique_ptr<TestSupport::TempDir> data;
    TestSupport::TempDir dir;
    std::filesystem::path pdf;
    AnsweringPromptService prompts;
    Modul::Basis basis;
    QMainWindow form;
    LeftRightDataPageManager pages;
    Modul::MapWindow module;
    TVaskWindow* window = nullptr;
};
