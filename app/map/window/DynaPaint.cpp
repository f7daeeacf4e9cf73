#include "DynaPaint.h"

#include "platform/DeviceContext.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

DynaPaintStrategy* installed = nullptr;

std::vector<DynaPainter*>& Painters() {
    static std::vector<DynaPainter*> painters;
    return painters;
}

// Copies one rectangle between two images of the same format, clipped to the client area and to
// both images: marks near the edge report rectangles that reach far outside.
void CopyRect(QImage& to, const QImage& from, const QRect& rect, const QRect& client) {
    const QRect r = rect.intersected(client).intersected(to.rect()).intersected(from.rect());
    if (r.isEmpty())
        return;
    Q_ASSERT(to.format() == from.format());
    const int bytesPerPixel = from.depth() / 8;
    const size_t rowBytes = size_t(r.width()) * size_t(bytesPerPixel);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.scanLine(y) + r.left() * bytesPerPixel,
                    from.constScanLine(y) + r.left() * bytesPerPixel, rowBytes);
}

// A buffer that holds at least the client area; a smaller one is made anew at exactly the client
// size. Answers whether it was made anew.
bool EnsureSize(QImage& buffer, const QSize& client) {
    if (buffer.width() >= client.width() && buffer.height() >= client.height())
        return false;
    buffer = QImage(client, QImage::Format_RGB32);
    return true;
}

} // namespace

DynaPaintStrategy::DynaPaintStrategy(TVaskWindow& window) : window_(window) {}

DynaPaintStrategy::~DynaPaintStrategy() {
    DynaPaintManager::Forget(this);
}

Platform::DeviceContext* DynaPaintStrategy::BeginStaticPaint(TVaskWindow& window,
                                                             TVaskWindow::PaintStruct& ps) {
    passThrough_ = !DynaPaintManager::HasPainters();
    if (passThrough_)
        return next->BeginStaticPaint(window, ps);
    const QRect client = window.viewport()->rect();
    EnsureSize(static_, client.size());
    // The whole map goes into the buffer: a live repaint may copy any part of it.
    ps.rcPaint = client;
    liveArea_ = client;
    staticCanvas_ = std::make_unique<Platform::ImageDeviceContext>(static_);
    return staticCanvas_.get();
}

void DynaPaintStrategy::EndStaticPaint(TVaskWindow& window, TVaskWindow::PaintStruct& ps) {
    if (passThrough_)
        next->EndStaticPaint(window, ps);
    else
        staticCanvas_.reset();
}

void DynaPaintStrategy::DynamicPaintAll(TVaskWindow& window) {
    const QRect client = window.viewport()->rect();
    if (passThrough_ || static_.width() < client.width() || static_.height() < client.height())
        return;
    if (EnsureSize(live_, client.size()))
        liveArea_ = client;
    // Erases what the painters drew last time.
    CopyRect(live_, static_, liveArea_, client);
    dirty_ = QRect();
    if (DynaPaintManager::HasPainters()) {
        Platform::ImageDeviceContext canvas(live_);
        DynaPaintManager::PaintAll(window, canvas);
    }
    // The old marks to remove and the new ones to show.
    const QRect changed = liveArea_.united(dirty_).intersected(client);
    CopyRect(window.Backing(), live_, changed, client);
    window.ShowNow(changed);
    liveArea_ = dirty_;
}

bool DynaPaintStrategy::DrawsAsDefault() const {
    return !DynaPaintManager::HasPainters() && next && next->DrawsAsDefault();
}

void DynaPaintStrategy::AddDirty(const QRect& rect) {
    if (!rect.isEmpty())
        dirty_ = dirty_.isEmpty() ? rect : dirty_.united(rect);
}

void DynaPaintManager::Install(TVaskWindow& window) {
    if (installed)
        return;
    auto strategy = std::make_unique<DynaPaintStrategy>(window);
    installed = strategy.get();
    window.InsertPaintStrategy(std::move(strategy));
}

void DynaPaintManager::Register(DynaPainter* painter) {
    Painters().push_back(painter);
}

void DynaPaintManager::Unregister(DynaPainter* painter) {
    auto& painters = Painters();
    const auto found = std::find(painters.begin(), painters.end(), painter);
    if (found != painters.end())
        painters.erase(found);
}

void DynaPaintManager::Repaint() {
    if (installed)
        installed->DynamicPaintAll(installed->Window());
}

void DynaPaintManager::Invalidate(TVaskWindow& window, const QRect& rect) {
    if (installed)
        installed->AddDirty(rect.intersected(window.viewport()->rect()));
}

DynaPaintStrategy* DynaPaintManager::Strategy() {
    return installed;
}

bool DynaPaintManager::HasPainters() {
    return !Painters().empty();
}

void DynaPaintManager::Forget(DynaPaintStrategy* strategy) {
    if (installed == strategy)
        installed = nullptr;
}

void DynaPaintManager::PaintAll(TVaskWindow& window, Platform::DeviceContext& canvas) {
    // By index: a painter may register another while it paints.
    const auto& painters = Painters();
    for (size_t i = 0; i < painters.size(); ++i)
        painters[i]->Paint(window, canvas);
}
