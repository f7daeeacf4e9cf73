#pragma once
// The small stay-on-top dialog that holds exactly one frame: the GPS panel, the measuring, print
// and layer frames, the attribute editors and the handheld export are all shown in one.

#include <QDialog>

#include <functional>

// What closing a form does, as the close handler may decide.
enum class CloseAction { None, Hide, Free, Minimize };

class TFrameDialog : public QDialog {
    Q_OBJECT
public:
    using CloseCallback = std::function<void(QObject* sender, CloseAction& action)>;

    TFrameDialog(QWidget* owner, const QString& caption);

    // Sizes the dialog so that its client area equals the frame, which then fills it; the size
    // stays fixed. The frame stays its creator's; the dialog only becomes its parent.
    void SetFrame(QWidget* frame);
    QWidget* Frame() const { return frame_; }
    // Shrinks the frame around its visible children, with right and bottom margins equal to the
    // left and top ones, and the dialog with it.
    void FitFrameToContents();

    void SetCloseCallback(CloseCallback callback) { onClose_ = std::move(callback); }

    // Escape closes as the close button does, through the close handler (Qt's own reject()
    // would only hide the dialog).
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void FormClose(QObject* sender, CloseAction& action);

private:
    QWidget* frame_ = nullptr;
    CloseCallback onClose_;
};
