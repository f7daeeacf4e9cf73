#pragma once
// A prompt service for tests: answers from queues the test fills, remembers every question, and
// never blocks. A question without a queued answer is cancelled.

#include "platform/PromptService.h"

#include <deque>
#include <functional>
#include <vector>

class AnsweringPromptService : public Platform::PromptService {
public:
    // Installs itself for its lifetime.
    AnsweringPromptService();
    ~AnsweringPromptService() override;

    std::deque<Platform::MsgResult> messageAnswers;
    std::deque<std::optional<Platform::FileAnswer>> fileAnswers;
    std::deque<std::optional<COLORREF>> colorAnswers;
    std::deque<std::optional<Platform::FontSpec>> fontAnswers;
    std::deque<bool> printAnswers;
    // Each acts on a dialog, shown as exec() would, with real events and closes it; a dialog
    // without one is rejected.
    std::deque<std::function<void(QDialog&)>> dialogActions;

    std::vector<Platform::MessageRequest> messages;
    std::vector<Platform::FileRequest> files;
    int colorQuestions = 0;
    int fontQuestions = 0;
    // What each colour and font question was preset with.
    std::vector<COLORREF> colorPresets;
    std::vector<Platform::FontSpec> fontPresets;
    int printQuestions = 0;
    int dialogQuestions = 0;
    int beeps = 0;

    Platform::MsgResult Message(const Platform::MessageRequest& request) override;
    std::optional<Platform::FileAnswer> File(const Platform::FileRequest& request) override;
    std::optional<COLORREF> Color(COLORREF initial) override;
    std::optional<Platform::FontSpec> Font(const Platform::FontSpec& initial) override;
    bool Print(QPrinter& printer) override;
    int Dialog(QDialog& dialog) override;
    void Beep() override;

private:
    Platform::PromptService* previous_;
};
