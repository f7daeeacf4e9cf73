/*
 * Answers requests for the two tool bar extension pictures with an icon that holds only the
 * request, and passes every other picture on to QProxyStyle. Painting, pixmap and size calls on
 * that icon all go through Icon(), so whichever comes first fetches the real picture from the base
 * style and later ones reuse it.
 */
#include "FrameStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <utility>

namespace {

// An icon that asks the style for its picture on its first use; none once the style is gone.
class LateStandardIcon : public QIconEngine {
public:
    LateStandardIcon(QStyle* style, QStyle::StandardPixmap standardIcon,
                     Qt::LayoutDirection direction)
        : style_(style), standardIcon_(standardIcon), direction_(direction) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("TalvoraLateStandardIcon"); }
    // A copy takes over the picture if it is already fetched; otherwise it fetches its own on
    // first use.
    QIconEngine* clone() const override { return new LateStandardIcon(*this); }

private:
    // made_ is kept apart from icon_ so that a style which answers with a null icon is not asked
    // again. A picture fetched once stays usable after the style is destroyed.
    const QIcon& Icon() {
        if (!made_ && style_) {
            QStyleOption option;
            option.direction = direction_;
            icon_ = style_->standardIcon(standardIcon_, &option);
            made_ = true;
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap standardIcon_;
    Qt::LayoutDirection direction_; // the pictures point the other way right to left
    QIcon icon_;
    bool made_ = false;
};

} // namespace

TFrameStyle::TFrameStyle() = default;

QIcon TFrameStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                const QWidget* widget) const {
    // The engine must ask baseStyle(), not this style, which would answer with another late icon
    // without end. The direction is copied out now because the option may be null and need not
    // outlive the call.
    if (standardIcon == SP_ToolBarHorizontalExtensionButton ||
        standardIcon == SP_ToolBarVerticalExtensionButton)
        return QIcon(
            new LateStandardIcon(baseStyle(), standardIcon,
                                 option ? option->direction : QGuiApplication::layoutDirection()));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
