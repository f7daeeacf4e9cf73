/*
 * Each question is recorded or counted first and then answered, in most cases through Take, which
 * hands out the front of the queue or a fallback. Dialog instead lets a queued action work on the
 * shown dialog and returns the result that it left. SetPrompts gives back the former service,
 * which the destructor restores, so nested instances must end in reverse order.
 */
#include "AnsweringPromptService.h"

#include <QDialog>

using namespace Platform;

namespace {
template <class T> T Take(std::deque<T>& queue, T fallback) {
    if (queue.empty())
        return fallback;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
} // namespace

AnsweringPromptService::AnsweringPromptService() : previous_(SetPrompts(this)) {}

AnsweringPromptService::~AnsweringPromptService() {
    SetPrompts(previous_);
}

MsgResult AnsweringPromptService::Message(const MessageRequest& request) {
    messages.push_back(request);
    // The fallback has to be a button the box offers: a YesNo box has no Cancel, so No stands in.
    const MsgResult cancel = request.buttons == MsgButtons::Ok      ? MsgResult::Ok
                             : request.buttons == MsgButtons::YesNo ? MsgResult::No
                                                                    : MsgResult::Cancel;
    return Take(messageAnswers, cancel);
}

std::optional<FileAnswer> AnsweringPromptService::File(const FileRequest& request) {
    files.push_back(request);
    // T is named because nullopt would deduce another type than the queue's.
    return Take<std::optional<FileAnswer>>(fileAnswers, std::nullopt);
}

std::optional<COLORREF> AnsweringPromptService::Color(COLORREF initial) {
    ++colorQuestions;
    colorPresets.push_back(initial);
    return Take<std::optional<COLORREF>>(colorAnswers, std::nullopt);
}

std::optional<FontSpec> AnsweringPromptService::Font(const FontSpec& initial) {
    ++fontQuestions;
    fontPresets.push_back(initial);
    return Take<std::optional<FontSpec>>(fontAnswers, std::nullopt);
}

bool AnsweringPromptService::Print(QPrinter&) {
    ++printQuestions;
    return Take(printAnswers, false);
}

int AnsweringPromptService::Dialog(QDialog& dialog) {
    ++dialogQuestions;
    if (dialogActions.empty()) {
        dialog.reject();
    } else {
        dialog.show();
        const auto action = std::move(dialogActions.front());
        // Removed before it runs, so an action that opens another dialog gets the next one, not
        // itself.
        dialogActions.pop_front();
        action(dialog);
    }
    return dialog.result();
}

void AnsweringPromptService::Beep() {
    ++beeps;
}
