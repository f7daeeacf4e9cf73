// The engine as a host sees it: this program links only the shared library and reaches nothing
// behind its C interface. It makes a map window inside a widget of its own, scrolls it, draws on
// it, prints it to a PDF and closes it.

#include "EngineTestSupport.h"

#include "AnsweringPromptService.h"

#include "platform/DeviceContext.h"
#include "platform/DialogOwner.h"
#include "platform/WindowHandles.h"

#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace EngineTest;
using TestSupport::RunCommand;
using TestSupport::TempDir;

namespace {

constexpr DWORD kStyle = VSK_WS_HSCROLL | VSK_WS_VSCROLL | VSK_WS_VISIBLE;
constexpr int kMapSize = 256;
// A6 at 600 dpi.
constexpr int kDpi = 600;
constexpr int kPageWidth = 2475;
constexpr int kPageHeight = 3500;

// A 24-bit map whose every pixel has a colour of its own choosing: neighbours differ widely, as
// they do on a topographic map, which is what a lossy picture coding cannot keep.
VskFixture::Image ColourfulImage() {
    VskFixture::Image image;
    image.width = kMapSize;
    image.height = kMapSize;
    image.bitCount = 24;
    std::mt19937 random(46);
    image.pixels.resize(size_t(kMapSize * kMapSize));
    for (uint32_t& p : image.pixels)
        p = random() & 0xFFFFFF;
    return image;
}

// The host: counts its paints and what it is told.
struct HostLog {
    int paints = 0;
    int destroyed = 0;
    std::vector<WPARAM> commands;
};
HostLog* g_log = nullptr;

int Host(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (!g_log)
        return 0;
    if (message == VSK_WM_PAINT)
        ++g_log->paints;
    else if (message == VSK_WM_DESTROY)
        ++g_log->destroyed;
    else if (message == VSK_WM_COMMAND)
        g_log->commands.push_back(wParam & 0xFFFF);
    return 0;
}

// Answers the print dialog with an A6 page without margins, printed to a PDF at 600 dpi, and
// remembers the owner of each print dialog and message box.
class PdfPrompts : public AnsweringPromptService {
public:
    std::filesystem::path pdf;
    std::vector<QWidget*> owners;
    Platform::MsgResult Message(const Platform::MessageRequest& request) override {
        owners.push_back(Platform::CurrentDialogOwner());
        return AnsweringPromptService::Message(request);
    }
    bool Print(QPrinter& printer) override {
        owners.push_back(Platform::CurrentDialogOwner());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setResolution(kDpi);
        printer.setPageSize(QPageSize(QPageSize::A6));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        return AnsweringPromptService::Print(printer);
    }
};

RECT ClientRect(HWND window) {
    RECT rect{};
    const HDC dc = VSK_Wnd_GetDC(window);
    EXPECT_TRUE(VSK_DC_GetClientRect(dc, &rect));
    VSK_Wnd_ReleaseDC(window, dc);
    return rect;
}

void Scroll(HWND window, UINT message, UINT code, int times) {
    for (int i = 0; i < times; ++i)
        VSK_Wnd_GetWndProc()(window, message, code, 0);
    VSK_Wnd_GetWndProc()(window, message, VSK_SB_ENDSCROLL, 0);
}

} // namespace

TEST(HostWindow, IsMadeScrolledPrintedLosslesslyAndClosed) {
    TempDir dir;
    VskFixture::MapSpec spec;
    spec.tileWidth = 64;
    spec.tileHeight = 64;
    spec.image = ColourfulImage();
    const std::string path = Save(dir, VskFixture::Write(spec).bytes);
    PdfPrompts prompts;
    prompts.pdf = dir.Path() / "page.pdf";
    HostLog log;
    g_log = &log;

    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    EXPECT_EQ(VSK_Wnd_Create("Button", &parent, kStyle, nullptr, nullptr), 0u);
    const RECT placement{10, 20, 130, 140};
    const HWND window = VSK_Wnd_Create("VaskGraphicWindow", &parent, kStyle, &placement,
                                       reinterpret_cast<void*>(&Host));
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(VSK_Wnd_OpenFile(window, path.c_str()));
    ASSERT_EQ(log.commands, std::vector<WPARAM>{VSK_CMD_OPEN});

    // The map is larger than the window: both bars show and take their room off the client.
    const RECT client = ClientRect(window);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_LT(client.right, 120);
    EXPECT_LT(client.bottom, 120);
    EXPECT_GT(client.right, 60);

    // Three lines right and two down, applied when the scroll action ends.
    Scroll(window, VSK_WM_HSCROLL, VSK_SB_LINEDOWN, 3);
    Scroll(window, VSK_WM_VSCROLL, VSK_SB_LINEDOWN, 2);
    Coord topLeft{VSK_KIND_WINDOWPIXEL, window, 0, 0};
    ASSERT_TRUE(VSK_Wnd_GetPos(window, &topLeft, 0));
    EXPECT_EQ(topLeft.x, 48);
    EXPECT_EQ(topLeft.y, 32);
    QCoreApplication::processEvents();
    EXPECT_GT(log.paints, 0);

    // Fitted to the page: the client's view fills the page's width at a whole zoom step.
    prompts.printAnswers.push_back(true);
    const PrintParams params{0, window, 0, nullptr, 0, 0, 0};
    ASSERT_TRUE(VSK_Print(&params));
    const double fit =
        std::min(double(kPageWidth) / client.right, double(kPageHeight) / client.bottom);
    const double zoom = std::round(fit * 64) / 64;
    const int originX = int(std::floor(zoom * 48 + 0.5));
    const int originY = int(std::floor(zoom * 32 + 0.5));
    const auto base = dir.Path() / "page";
    ASSERT_TRUE(RunCommand("pdftoppm -r 600 -singlefile '" + prompts.pdf.string() + "' '" +
                           base.string() + "'"));
    const QImage page(QString::fromStdString(base.string() + ".ppm"));
    ASSERT_EQ(page.size(), QSize(kPageWidth, kPageHeight));

    // Every map pixel of the view prints in its own colour: each is checked in the middle of the
    // device pixels it covers.
    const auto mapPixel = [zoom](int device, int origin) {
        return int(std::floor((device + origin + 0.5) / zoom));
    };
    const int areaWidth = int(std::floor(zoom * client.right + 0.5));
    const int areaHeight = int(std::floor(zoom * client.bottom + 0.5));
    int checked = 0, wrong = 0;
    for (int y = 1; y + 1 < areaHeight; ++y) {
        const int my = mapPixel(y, originY);
        if (mapPixel(y - 1, originY) != my || mapPixel(y + 1, originY) != my)
            continue;
        for (int x = 1; x + 1 < areaWidth; ++x) {
            const int mx = mapPixel(x, originX);
            if (mapPixel(x - 1, originX) != mx || mapPixel(x + 1, originX) != mx)
                continue;
            ++checked;
            const uint32_t expected = spec.image.At(mx, my);
            if (page.pixel(x, y) != (0xFF000000u | expected) && ++wrong <= 5)
                ADD_FAILURE() << "map pixel " << mx << "," << my << " at " << x << "," << y << ": "
                              << std::hex << (page.pixel(x, y) & 0xFFFFFF) << " in place of "
                              << expected;
        }
    }
    EXPECT_GT(checked, 100000);
    EXPECT_EQ(wrong, 0) << "of " << checked;

    // The host may veto closing; then the window goes with its map.
    log.commands.clear();
    VSK_Wnd_GetWndProc()(window, VSK_WM_CLOSE, 0, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(log.commands, (std::vector<WPARAM>{VSK_CMD_CLOSE, VSK_CMD_EXIT}));
    EXPECT_EQ(VSK_Wnd_GetDC(window), nullptr);
    EXPECT_TRUE(parent.findChildren<QWidget*>().isEmpty());
    g_log = nullptr;
}

// A device context taken from the window answers the window's client area as it is now, and
// draws on the window, also after the window changed its size.
TEST(HostWindow, ADeviceContextFollowsTheWindowsSize) {
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    const RECT placement{0, 0, 200, 100};
    const HWND window =
        VSK_Wnd_Create("VaskMfcWindow", &parent, VSK_WS_VISIBLE, &placement, nullptr);
    ASSERT_NE(window, 0u);
    const HDC dc = VSK_Wnd_GetDC(window);
    RECT rect{};
    ASSERT_TRUE(VSK_DC_GetClientRect(dc, &rect));
    EXPECT_EQ(rect.right, 200);
    EXPECT_EQ(rect.bottom, 100);
    // The host lays out its child window.
    QWidget* child = parent.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(child, nullptr);
    child->resize(300, 150);
    QCoreApplication::processEvents();
    ASSERT_TRUE(VSK_DC_GetClientRect(dc, &rect));
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(rect.bottom, 150);
    dc->FillRect(QRect(250, 120, 10, 10), TALVORA_RGB(255, 0, 0));
    VSK_Wnd_ReleaseDC(window, dc);
    QCoreApplication::processEvents();
    EXPECT_EQ(child->grab().toImage().pixel(255, 125), qRgb(255, 0, 0));
    EXPECT_FALSE(VSK_DC_GetClientRect(dc, &rect));
    VSK_Wnd_GetWndProc()(window, VSK_WM_CLOSE, 0, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The engine's dialogs and its print belong to the owner window the host names, and open centred
// on it.
TEST(HostWindow, DialogsAndPrintsBelongToTheirOwner) {
    TempDir dir;
    VskFixture::MapSpec spec;
    spec.image = VskFixture::MakeImage(64, 48, 8, 7);
    const std::string path = Save(dir, VskFixture::Write(spec).bytes);
    OpenMap map(path);
    ASSERT_TRUE(map);
    QWidget owner;
    owner.setGeometry(90, 70, 500, 380);
    owner.show();
    const HWND ownerId = Platform::WindowHandle(&owner);
    PdfPrompts prompts;
    prompts.pdf = dir.Path() / "page.pdf";

    const QPoint expected = owner.mapToGlobal(owner.rect().center());
    for (const bool dimmer : {true, false}) {
        SCOPED_TRACE(dimmer ? "dimmer" : "layers");
        QPoint shown;
        prompts.dialogActions.push_back([&](QDialog& dialog) {
            shown = dialog.geometry().center();
            dialog.reject();
        });
        EXPECT_FALSE(dimmer ? VSK_AskDimmer(*map, ownerId) : VSK_AskLayerActivation(*map, ownerId));
        EXPECT_LE((shown - expected).manhattanLength(), 2)
            << shown.x() << "," << shown.y() << " in place of " << expected.x() << ","
            << expected.y();
    }

    // A print of no window tells its owner; a print of a window asks over it.
    const PrintParams nothing{ownerId, 0, 0, nullptr, 0, 0, 0};
    EXPECT_FALSE(VSK_Print(&nothing));
    const RECT placement{0, 0, 100, 100};
    const HWND window =
        VSK_Wnd_Create("VaskMfcWindow", &owner, VSK_WS_VISIBLE, &placement, nullptr);
    ASSERT_TRUE(VSK_Wnd_OpenFile(window, path.c_str()));
    prompts.printAnswers.push_back(true);
    const PrintParams print{ownerId, window, 0, nullptr, 0, 0, 0};
    EXPECT_TRUE(VSK_Print(&print));
    EXPECT_EQ(prompts.owners, (std::vector<QWidget*>{&owner, &owner}));
    // Afterwards no owner is in force.
    EXPECT_EQ(Platform::CurrentDialogOwner(), nullptr);
    VSK_Wnd_GetWndProc()(window, VSK_WM_CLOSE, 0, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
