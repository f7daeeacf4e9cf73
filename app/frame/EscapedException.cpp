#include "EscapedException.h"

#include "Basis.h"

#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QCoreApplication>

void ShowEscapedException(std::exception_ptr exception) {
    QString text;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        text = Platform::FromAnsi(e.what());
    } catch (...) {
    }
    // The application's title: the long title once the start-up set it, else its short name.
    const Modul::Basis* basis = Modul::Basis::Instance();
    const QString caption =
        basis ? Platform::FromAnsi(basis->GetAppTitle()) : QCoreApplication::applicationName();
    Platform::ShowMessage(caption, text, Platform::MsgButtons::Ok, Platform::MsgIcon::Error);
}
