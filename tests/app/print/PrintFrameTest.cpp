// The print dialog "Drucken" of the print-area function on the sample map, driven with keys and
// clicks: the scale edit and its corrections, resetting the area, a print area too large for the
// paper, filling the page, printing, and the ways the dialog closes.

#include "print/MapAreaPrintFrame.h"
#include "print/PrintAreaStrategy.h"
#include "print/SelectPrintAreaFunction.h"

#include "PrintFixture.h"

#include "map/areaselection/CenterPaintBox.h"
#include "map/areaselection/SelectionFunction.h"
#include "map/functions/MapFunctionActions.h"

#include "forms/FrameDialog.h"
#include "platform/Numbers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class PrintDialog : public SampleMapPrint {
protected:
    PrintDialog() {
        // The default function is the first one made.
        home = std::make_unique<MapFunction>();
        Modul::Print::CreatePrintAreaFunction();
        Modul::Print::PrintAreaAction()->Execute();
        function = dynamic_cast<SelectPrintAreaFunction*>(MapFunction::Current());
        EXPECT_NE(function, nullptr);
        dialog = function->Dialog();
        frame = function->Frame();
        EXPECT_TRUE(dialog && frame && dialog->isVisible());
        QApplication::setActiveWindow(dialog);
        QCoreApplication::processEvents();
    }

    // Types into the scale edit and leaves it.
    void TypeScale(const QString& keys) {
        frame->sleScale->setFocus();
        QTest::keyClicks(frame->sleScale, keys);
    }
    void LeaveScale() {
        frame->btnCancel->setFocus();
        QCoreApplication::processEvents();
    }

    // Clicks a check box on its box, where Qt takes the click.
    static void Tick(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    std::unique_ptr<MapFunction> home;
    SelectPrintAreaFunction* function = nullptr;
    TFrameDialog* dialog = nullptr;
    TMapAreaPrintFrame* frame = nullptr;
};

} // namespace

TEST_F(PrintDialog, ShowsThePrinterThePrintAreaAndItsScale) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Drucken"));
    EXPECT_GE(frame->width(), TMapAreaPrintFrame::kMinWidth);
    EXPECT_EQ(frame->lblPrinterEtc->text(),
              QStringLiteral("Drucker: PDF-Datei\nPapier: A3 (Hochformat)"));
    EXPECT_EQ(frame->boxCenterArea->size(), QSize(161, 161));
    EXPECT_TRUE(frame->radScaleAuto->isChecked());
    EXPECT_TRUE(frame->chkPrintScaleBar->isChecked());
    EXPECT_TRUE(frame->chkShowArea->isChecked());
    EXPECT_FALSE(frame->chkMaxPrintSize->isChecked());
    // The selection function takes the map's events with the print strategy and its title.
    AreaSelection::SelectionFunction& selection = AreaSelection::GetSelectionFunction();
    EXPECT_EQ(function->Delegate(), &selection);
    EXPECT_NE(dynamic_cast<AreaSelection::Strategy::PrintAreaStrategy*>(selection.GetStrategy()),
              nullptr);
    EXPECT_EQ(selection.Title(), QStringLiteral("Druckbereich ausrichten"));
    EXPECT_EQ(frame->centerPeer->GetStrategy(), selection.GetStrategy());

    // The first paint fills the area with the visible map; it fits the page automatically.
    window->viewport()->grab();
    EXPECT_FALSE(Data().PrintArea().IsEmpty());
    const uint32_t automatic = Data().AutoScale();
    ASSERT_GT(automatic, 0u);
    EXPECT_EQ(frame->txtScale->text(),
              QStringLiteral("(1 : ") +
                  QString::fromStdString(Platform::FormatGermanInt(automatic)) +
                  QStringLiteral(")"));
    EXPECT_TRUE(frame->btnPrint->isEnabled());
    EXPECT_TRUE(frame->lblPrintSize->text().startsWith(QStringLiteral("Druckgröße: ")));
    EXPECT_TRUE(
        frame->lblPrintSize->text().endsWith(QStringLiteral("\nmaximal: 29,7 cm x 42,0 cm")))
        << frame->lblPrintSize->text().toStdString();

    // "anzeigen" shows and hides the area.
    Tick(frame->chkShowArea);
    EXPECT_FALSE(Data().PrintArea().IsVisible());
    Tick(frame->chkShowArea);
    EXPECT_TRUE(Data().PrintArea().IsVisible());
}

TEST_F(PrintDialog, TheScaleEditAppliesCorrectsAndRefuses) {
    window->viewport()->grab();
    MapPrint::Defaults().minScale = 10000;
    Data().ReinitPrintMapScale();
    ASSERT_EQ(Data().MinPrintScale(), 10000u);
    const uint32_t maximum = Data().MaxPrintScale();
    ASSERT_GT(maximum, 500000u);

    // Each typed change applies at once; leaving the edit corrects a scale below the range.
    TypeScale(QStringLiteral("5"));
    EXPECT_EQ(Data().ManualScale(), 5u);
    EXPECT_TRUE(frame->radScaleManual->isChecked());
    TypeScale(QStringLiteral("00"));
    EXPECT_EQ(Data().ManualScale(), 500u);
    LeaveScale();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Maßstab nicht druckbar"));
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("Die aktuelle Karte kann in einem Maßstab\nzwischen 1:10000 und "
                             "1:%1 ausgedruckt werden.\n\nDer eingegebene Maßstab liegt außerhalb "
                             "dieses\nBereichs und wird automatisch angepasst.")
                  .arg(maximum));
    EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Information);
    EXPECT_EQ(frame->sleScale->text(), QStringLiteral("10000"));
    EXPECT_EQ(Data().ManualScale(), 10000u);
    EXPECT_EQ(Data().CurrentPrintScale(), 10000u);

    // A scale within the range stays; a letter beeps and changes nothing.
    prompts.messages.clear();
    frame->sleScale->selectAll();
    TypeScale(QStringLiteral("50000"));
    TypeScale(QStringLiteral("x"));
    EXPECT_EQ(prompts.beeps, 1);
    LeaveScale();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(frame->sleScale->text(), QStringLiteral("50000"));
    EXPECT_EQ(Data().ManualScale(), 50000u);

    // A pasted number beyond the unsigned range is held at its end, then corrected to the range.
    frame->sleScale->setText(QStringLiteral("1e20"));
    EXPECT_EQ(Data().ManualScale(), 4294967295u);

    // Emptying the edit while the map has a default scale writes that scale, all selected.
    frame->sleScale->selectAll();
    TypeScale(QStringLiteral("\b"));
    EXPECT_EQ(frame->sleScale->text(), QStringLiteral("25000"));
    EXPECT_EQ(frame->sleScale->selectedText(), QStringLiteral("25000"));
    EXPECT_TRUE(frame->radScaleManual->isChecked());
    EXPECT_EQ(Data().ManualScale(), 25000u);

    // "automatisch bestimmen" and back.
    QTest::mouseClick(frame->radScaleAuto, Qt::LeftButton);
    EXPECT_EQ(Data().ManualScale(), 0u);
    QTest::mouseClick(frame->radScaleManual, Qt::LeftButton);
    EXPECT_EQ(Data().ManualScale(), 25000u);

    // "Druckbereich zurücksetzen" empties the area and the edit; the scale stays automatic.
    QTest::mouseClick(frame->btnDeleteArea, Qt::LeftButton);
    EXPECT_TRUE(Data().PrintArea().IsEmpty());
    EXPECT_TRUE(frame->sleScale->text().isEmpty());
    EXPECT_TRUE(frame->radScaleAuto->isChecked());
    EXPECT_EQ(Data().ManualScale(), 0u);
}

TEST_F(PrintDialog, WithoutADefaultScaleAnEmptiedEditMeansAutomatic) {
    // A frame shown while the map names no scale and the defaults give none.
    MapPrint::Defaults().defaultScale = 0;
    TMapAreaPrintFrame fresh(nullptr);
    fresh.show();
    fresh.sleScale->setText(QStringLiteral("30000"));
    EXPECT_TRUE(fresh.radScaleManual->isChecked());
    EXPECT_EQ(Data().ManualScale(), 30000u);
    fresh.sleScale->clear();
    EXPECT_TRUE(fresh.sleScale->text().isEmpty());
    EXPECT_TRUE(fresh.radScaleAuto->isChecked());
    EXPECT_EQ(Data().ManualScale(), 0u);
}

TEST_F(PrintDialog, AnAreaTooLargeForThePaperCannotBePrinted) {
    SetArea(12000, 9000);
    frame->sleScale->setText(QStringLiteral("25000"));
    ASSERT_TRUE(Data().PrintRectTooBig());
    EXPECT_TRUE(frame->lblPrintSize->text().startsWith(QStringLiteral("Druckgröße: zu groß!\n")));
    EXPECT_EQ(frame->lblPrintSize->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(frame->btnPrint->isEnabled());
    // Automatically it fits.
    QTest::mouseClick(frame->radScaleAuto, Qt::LeftButton);
    EXPECT_FALSE(Data().PrintRectTooBig());
    EXPECT_EQ(frame->lblPrintSize->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(frame->btnPrint->isEnabled());
    EXPECT_GT(Data().AutoScale(), 25000u);
}

TEST_F(PrintDialog, FillingThePageKeepsTheAlignedCorner) {
    // A4 landscape: room for the page on every side of an area in the map's middle.
    SetUpPrinter(QPageSize::A4, QPageLayout::Landscape);
    SetArea(2000, 1500);
    frame->sleScale->setText(QStringLiteral("25000"));
    const CoordRect area = Data().PrintRect();
    const RECT& form = MapPrint::FormPrintAreaPixels();
    const struct {
        int alignment;
        double left, top; // the filled rectangle's top-left corner
    } cases[] = {
        {0, area.minX, area.minY},
        {10, area.maxX - (form.right - form.left), area.maxY - (form.bottom - form.top)},
        {5, std::floor((area.minX + area.maxX - (form.right - form.left)) / 2 + 0.5),
         std::floor((area.minY + area.maxY - (form.bottom - form.top)) / 2 + 0.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        Data().SetAlignment(c.alignment);
        Tick(frame->chkMaxPrintSize);
        ASSERT_TRUE(Data().FillPage());
        const CoordRect& filled = Data().PrintRect();
        EXPECT_EQ(filled.maxX - filled.minX, form.right - form.left);
        EXPECT_EQ(filled.maxY - filled.minY, form.bottom - form.top);
        EXPECT_NEAR(filled.minX, c.left, 1);
        EXPECT_NEAR(filled.minY, c.top, 1);
        Tick(frame->chkMaxPrintSize);
        EXPECT_EQ(Data().PrintRect().minX, area.minX);
    }

    // Near the map's bottom-right edge the page is shifted back inside the map.
    int size[2] = {0, 0};
    ASSERT_TRUE(VSK_GetSize(Data().PrintMap(), size));
    SetArea(2000, 1500, 6000, -6000);
    Data().SetAlignment(0);
    Tick(frame->chkMaxPrintSize);
    const CoordRect& filled = Data().PrintRect();
    EXPECT_EQ(filled.maxX, size[0]);
    EXPECT_EQ(filled.maxY, size[1]);
    EXPECT_EQ(filled.maxX - filled.minX, form.right - form.left);
}

TEST_F(PrintDialog, PrintingClosingAndEscapeReturnToTheDefaultFunction) {
    SetArea(2000, 1500);
    frame->sleScale->setText(QStringLiteral("25000"));
    // A file that cannot be written: the message, and the dialog stays.
    MapPrint::Printer().setOutputFileName(
        QString::fromStdString((dir.Path() / "fehlt" / "karte.pdf").string()));
    QTest::mouseClick(frame->btnPrint, Qt::LeftButton);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Interner Fehler"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(MapFunction::Current(), function);

    // A PDF printer without a file asks for one; cancelled, nothing is printed.
    MapPrint::Printer().setOutputFileName(QString());
    QTest::mouseClick(frame->btnPrint, Qt::LeftButton);
    ASSERT_EQ(prompts.files.size(), 1u);
    EXPECT_EQ(prompts.files[0].kind, Platform::FileRequest::Kind::Save);
    EXPECT_EQ(MapFunction::Current(), function);

    // With the file it prints and returns to the default function.
    Platform::FileAnswer answer;
    answer.path = QString::fromStdString(pdf.string());
    prompts.fileAnswers.push_back(answer);
    QTest::mouseClick(frame->btnPrint, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(MapFunction::Current(), home.get());
    EXPECT_FALSE(dialog->isVisible());

    // The same dialog again, with its settings; "Abbrechen", the close button and Escape.
    const struct {
        const char* what;
        std::function<void()> close;
    } ways[] = {
        {"Abbrechen", [&] { QTest::mouseClick(frame->btnCancel, Qt::LeftButton); }},
        {"the close button", [&] { dialog->close(); }},
        {"Escape", [&] { QTest::keyClick(dialog, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        Modul::Print::PrintAreaAction()->Execute();
        ASSERT_EQ(MapFunction::Current(), function);
        EXPECT_EQ(function->Dialog(), dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(frame->sleScale->text(), QStringLiteral("25000"));
        way.close();
        EXPECT_EQ(MapFunction::Current(), home.get());
        EXPECT_FALSE(dialog->isVisible());
    }
}
