// Opens the input as the address table and drives the address page over it as a user does:
// each level is entered, a few letters are typed, a row of the grid is clicked, and the houses
// of the chosen street are labelled on an image. The input's first byte chooses the letters and
// the case; the table is the rest, read without a codeword so that its structure stays visible.

#include "FuzzPages.h"
#include "FuzzTyping.h"
#include "platform/PromptService.h"
#include "search/address/OrtStraHaus.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <filesystem>

namespace {

std::filesystem::path TablePath() {
    return FuzzPages::Folder("fuzz_address_lookup") / "DATEN" / "ADRESSEN.QDB";
}

// The page reports a table without its fields in a message box: answered at once, unseen.
class SilentPrompts : public Platform::PromptService {
public:
    Platform::MsgResult Message(const Platform::MessageRequest&) override {
        return Platform::MsgResult::Cancel;
    }
    std::optional<Platform::FileAnswer> File(const Platform::FileRequest&) override { return {}; }
    std::optional<COLORREF> Color(COLORREF) override { return {}; }
    std::optional<Platform::FontSpec> Font(const Platform::FontSpec&) override { return {}; }
    bool Print(QPrinter&) override { return false; }
    int Dialog(QDialog&) override { return 0; }
    void Beep() override {}
};

void Enter(QLineEdit* edit) {
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(edit, &focus);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzPages::Start(argc, argv, FuzzPages::Folder("fuzz_address_lookup"), true);
    static SilentPrompts prompts;
    Platform::SetPrompts(&prompts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzPages::InputScope scope;
    if (size < 1)
        return 0;
    static const std::filesystem::path path = TablePath();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    const uint8_t choice = data[0];
    static const char* const kTyped[] = {"B", "1", "\xD6", "Z", "A0", " ", "S", "\xFF"};
    OrtStraHausPainter painter;
    painter.Open(path);
    TOrtStraHausTabCard card(nullptr, choice & 1, painter, path);
    QLineEdit* edits[] = {card.EditOrt, card.EditStrasse, card.EditHausnr};
    for (int level = 0; level < 3; ++level) {
        Enter(edits[level]);
        if (card.Level() != level)
            break;
        FuzzPages::Type(edits[level], QString::fromLatin1(kTyped[(choice >> 1) & 7]));
        QTest::keyClick(edits[level], Qt::Key_Backspace);
        FuzzPages::Type(edits[level], QString::fromLatin1(kTyped[(choice >> 4) & 7]));
        const int rows = card.SelectGrid->model()->rowCount();
        if (rows > 0)
            emit card.SelectGrid->clicked(
                card.SelectGrid->model()->index((choice * 7 + level) % rows, 0));
    }
    painter.SetMode(2);
    QImage image(200, 150, QImage::Format_RGB32);
    FuzzPages::ImageEvent event(image);
    painter.OnPaint(event);
    return 0;
}
