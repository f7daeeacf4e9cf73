// The drawing page of Talvora started on the sample data set (run under Xvfb): a line and an area
// drawn with the mouse show on the map and in the default drawing, the drawings named on the
// command line load in order at start-up with the page shown and the drawing function current,
// and drawings are saved and loaded through Qt's own file dialog as a user types into it.

#include "SampleDrawingPage.h"
#include "SampleProgram.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "frame/PopupMenu.h"
#include "map/window/MapFunction.h"
#include "map/window/MapWindowInterface.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QRgb kMagenta = qRgb(255, 0, 255); // the default line colour
const QRgb kWalkRed = qRgb(0xD0, 0, 0);  // the sample walk's colour

// Pixels of the colour in the 7 x 7 square around the point.
int ColourAround(const QImage& image, QPoint p, QRgb colour) {
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            n += image.valid(p + QPoint(dx, dy)) && image.pixel(p + QPoint(dx, dy)) == colour;
    return n;
}

int ColourCount(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// The map control's picture once every paint is done.
QImage Grab(QWidget* control) {
    QTest::qWait(50);
    QCoreApplication::processEvents();
    return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Triggers the item of the shared popup with the caption (without its accelerator mark).
bool ChoosePopupItem(const QString& caption) {
    QMenu* popup = GetSharedPopupMenu();
    if (!popup->isVisible())
        return false;
    for (QAction* action : popup->actions())
        if (action->text().remove('&') == caption) {
            popup->hide();
            action->trigger();
            return true;
        }
    return false;
}

// Answers Qt's own dialogs as they open: the file dialogs in turn by the steps given, a file
// dialog beyond them is cancelled; every message box with Yes.
class DialogAnswers {
public:
    explicit DialogAnswers(std::vector<std::function<void(QFileDialog&)>> steps)
        : steps_(std::move(steps)), previous_(Platform::SetPrompts(nullptr)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~DialogAnswers() { Platform::SetPrompts(previous_); }
    // How many file dialogs opened.
    size_t FileDialogs() const { return shown_; }
    QStringList Messages() const { return messages_; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("answered").toBool())
            return;
        modal->setProperty("answered", true);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages_ << box->windowTitle();
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::YesRole)
                    button->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // Run outside this poll, so that the polls go on while the step waits on a box the
            // dialog shows.
            const size_t step = shown_++;
            QTimer::singleShot(0, dialog, [this, dialog, step] {
                if (step < steps_.size())
                    steps_[step](*dialog);
                else
                    dialog->reject();
            });
        }
    }

    std::vector<std::function<void(QFileDialog&)>> steps_;
    Platform::PromptService* previous_;
    QTimer timer_;
    size_t shown_ = 0;
    QStringList messages_;
};

// A step that picks the filter `down` places below the preselected one, types the name as a
// whole and accepts as the dialog's Save or Open button does.
std::function<void(QFileDialog&)> Type(const QString& name, int down = 0) {
    return [name, down](QFileDialog& dialog) {
        if (auto* filters = dialog.findChild<QComboBox*>("fileTypeCombo"))
            for (int i = 0; i < down; ++i)
                QTest::keyClick(filters, Qt::Key_Down);
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (!edit) {
            dialog.reject();
            return;
        }
        // Typed as a user types: into the name field with the focus. Without the focus, a file
        // the dialog selected by itself stays selected and is what it accepts; on a busy
        // machine the dialog's window may not be active yet when this step runs.
        edit->setFocus();
        if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }, 5000))
            ADD_FAILURE() << "the file dialog's name field never got the focus";
        edit->setText(name);
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                    button->click();
                    return;
                }
        dialog.reject();
    };
}

} // namespace

TEST(DrawPageStartup, ALineAndAnAreaDrawnWithTheMouseShowOnTheMapAndInTheTree) {
    AppInit::CommandLine = {"Talvora"};
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    ASSERT_NE(module, nullptr);
    module->ShowPage(true);
    TZeichnenV3Frame* page = DrawingPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(MapFunction::Current(), module->GetMasterFunction());
    Interface::GetMapWindow()->ShowMapPage();
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    ASSERT_NE(control, nullptr);
    const QImage before = Grab(control);

    // A click on the empty map offers the new elements; the clicks after it place the points,
    // all on the small start map of the data set (200 pixels a side at the top left).
    const auto draw = [&](const QString& item, const std::vector<QPoint>& points) {
        QTest::mouseClick(control, Qt::LeftButton, {}, points.front() + QPoint(0, 40));
        ASSERT_TRUE(ChoosePopupItem(item));
        for (const QPoint& p : points)
            QTest::mouseClick(control, Qt::LeftButton, {}, p, 200);
        page->btnFinish->trigger();
    };
    ASSERT_NO_FATAL_FAILURE(draw("Neue Linie", {{20, 20}, {90, 40}, {180, 20}}));
    ASSERT_NO_FATAL_FAILURE(draw("Neue Fläche", {{40, 110}, {160, 110}, {160, 180}, {40, 180}}));

    // Both are nodes of "Neue Zeichnung"...
    QTreeWidgetItem* drawing = page->Tree->topLevelItem(0);
    ASSERT_EQ(drawing->text(0), "Neue Zeichnung");
    ASSERT_EQ(drawing->childCount(), 2);
    UD4::ElementInfo* line = UD4::TreeNodes::GetElement(drawing->child(0));
    UD4::ElementInfo* area = UD4::TreeNodes::GetElement(drawing->child(1));
    ASSERT_TRUE(line && area);
    EXPECT_NE(dynamic_cast<UD4::Painter::Line*>(line->GetPainter()), nullptr);
    EXPECT_NE(dynamic_cast<UD4::Painter::Area*>(area->GetPainter()), nullptr);
    EXPECT_EQ(line->GetPointList()->Count(), 3);
    EXPECT_EQ(area->GetPointList()->Count(), 4);
    EXPECT_EQ(page->EditedElement(), nullptr);

    // ...and show on the map, painted by the draw layer.
    const QImage after = Grab(control);
    for (const QPoint p :
         {QPoint(55, 30), QPoint(135, 30), QPoint(100, 110), QPoint(160, 145), QPoint(40, 145)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_EQ(ColourAround(before, p, kMagenta), 0);
        EXPECT_GT(ColourAround(after, p, kMagenta), 0);
    }
    program.module.reset();
}

TEST(DrawPageStartup, DrawingsOfTheCommandLineLoadInOrder) {
    SampleProgram program;
    const std::filesystem::path data = program.dir.Path() / "DATEN";
    AppInit::CommandLine = {"Talvora", "-Zeichnen=" + (data / "Rundweg.qnt").string(),
                            "-Zeichnen=\"" + (data / "Badesee.qnt").string() + "\""};
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->IsPageVisible());
    EXPECT_EQ(MapFunction::Current(), module->GetMasterFunction());
    EXPECT_EQ(AppInit::CommandLine, std::vector<std::string>{"Talvora"});
    TZeichnenV3Frame* page = DrawingPage();
    ASSERT_NE(page, nullptr);
    QStringList drawings;
    for (int i = 0; i < page->Tree->topLevelItemCount(); ++i)
        drawings << page->Tree->topLevelItem(i)->text(0);
    const QString folder = QString::fromStdString(data.string());
    EXPECT_EQ(drawings, (QStringList{"Neue Zeichnung", "Rundweg.qnt (" + folder + ")",
                                     "Badesee.qnt (" + folder + ")"}));
    EXPECT_TRUE(program.prompts.messages.empty());

    // The walk shows on the start map.
    Interface::GetMapWindow()->ShowMapPage();
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    ASSERT_NE(control, nullptr);
    EXPECT_GT(ColourCount(Grab(control), kWalkRed), 20);
    program.module.reset();
}

// Qt's own file dialog, answered by typing: a name without extension gets the chosen filter's,
// a name with another extension gets it added, and a filter changed in the dialog gives its own;
// every save needs the dialog once. The drawing saved as "Weg" loads back.
TEST(DrawPageStartup, TheSaveDialogGivesTheChosenFiltersExtension) {
    AppInit::CommandLine = {"Talvora"};
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    Modul::ZeichnenV3::Class::Instance()->ShowPage(true);
    TZeichnenV3Frame* page = DrawingPage();
    ASSERT_NE(page, nullptr);
    QTreeWidget* tree = page->Tree;
    const QString folder = QString::fromStdString((program.dir.Path() / "eigene").string());
    std::filesystem::create_directories(folder.toStdString());
    const auto exists = [&folder](const char* name) {
        return std::filesystem::is_regular_file((folder + "/" + name).toStdString());
    };

    // The sample walk through the open dialog, then saved as "Weg".
    const QString walk =
        QString::fromStdString((program.dir.Path() / "DATEN" / "Rundweg.qnt").string());
    {
        DialogAnswers answers({Type(walk)});
        page->btnLoadClick();
        EXPECT_EQ(answers.FileDialogs(), 1u);
    }
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* loaded = tree->topLevelItem(1);
    const int elements = loaded->childCount();
    ASSERT_GT(elements, 0);
    {
        DialogAnswers answers({Type(folder + "/Weg")});
        page->btnSaveClick(loaded);
        EXPECT_EQ(answers.FileDialogs(), 1u);
    }
    EXPECT_TRUE(exists("Weg.qnt"));
    EXPECT_EQ(loaded->text(0), "Weg.qnt (" + folder + ")");

    // Another extension typed: the filter's is added.
    {
        DialogAnswers answers({Type(folder + "/Karte.txt")});
        page->btnSaveClick(tree->topLevelItem(0));
        EXPECT_EQ(answers.FileDialogs(), 1u);
    }
    EXPECT_TRUE(exists("Karte.txt.qnt"));

    // The filter changed to the next one (OVL), whose saver asks first.
    {
        DialogAnswers answers({Type(folder + "/Route", 1)});
        page->btnSaveClick(loaded);
        EXPECT_EQ(answers.FileDialogs(), 1u);
        EXPECT_EQ(answers.Messages(), QStringList{"Speichern im OVL-Format"});
    }
    EXPECT_TRUE(exists("Route.ovl"));
    EXPECT_FALSE(exists("Route.qnt"));

    // "Weg.qnt" loads back with every element.
    QTreeWidgetItem* again = page->LoadDrawingFile((folder + "/Weg.qnt").toStdString());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->childCount(), elements);
    EXPECT_TRUE(program.prompts.messages.empty());
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    program.module.reset();
}
