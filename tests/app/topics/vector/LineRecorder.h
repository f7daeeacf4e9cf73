#pragma once
// A canvas that records the lines drawn on it: an image whose paint engine keeps each line with
// the pen it was drawn with and the cursor shown meanwhile, and calls a hook after each line.

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <functional>
#include <vector>

namespace VectorTest {

struct DrawnLine {
    QLine line;
    int penWidth;
    QColor color;
    Qt::CursorShape cursor; // Qt::ArrowCursor without an override
};

class LineRecorder : public QPaintEngine {
public:
    LineRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyPen)
            pen_ = state.pen();
    }
    void drawLines(const QLine* l, int count) override {
        for (int i = 0; i < count; ++i)
            Record(l[i]);
    }
    void drawLines(const QLineF* l, int count) override {
        for (int i = 0; i < count; ++i)
            Record(l[i].toLine());
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnLine> lines;
    std::function<void()> afterLine;

private:
    void Record(const QLine& line) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        lines.push_back(
            {line, pen_.width(), pen_.color(), cursor ? cursor->shape() : Qt::ArrowCursor});
        if (afterLine)
            afterLine();
    }
    QPen pen_;
};

// An image drawn on through the recorder.
class RecordingImage : public QImage {
public:
    RecordingImage(int width, int height, int dpi = 96)
        : QImage(width, height, QImage::Format_RGB32) {
        setDotsPerMeterX(qRound(dpi / 0.0254));
        setDotsPerMeterY(qRound(dpi / 0.0254));
    }
    QPaintEngine* paintEngine() const override { return &recorder; }
    mutable LineRecorder recorder;
};

} // namespace VectorTest
