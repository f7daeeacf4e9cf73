#pragma once
// The window a dialog belongs to: the prompt service's dialogs and message boxes open over the
// owner in force and centred on it, as a dialog of the system opens over the window its caller
// names.

class QWidget;

namespace Platform {

// While it lives, the prompt service's dialogs and message boxes belong to `owner`; null, or
// none in force, leaves them to the active window.
class DialogOwner {
public:
    explicit DialogOwner(QWidget* owner);
    ~DialogOwner();
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

private:
    QWidget* previous_;
};

// The owner in force, or null.
QWidget* CurrentDialogOwner();

// Places the dialog (at its size, or the size it asks for when it has none yet) so that the
// centre of its client area lies on the owner's, kept on the owner's screen.
void CentreOn(QWidget& dialog, const QWidget& owner);

} // namespace Platform
