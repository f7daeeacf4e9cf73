// Qt's side of the prompt service: the position of the filter a file dialog reports, and the
// font question, run for real (offscreen) and answered through its widgets.

#include "platform/PromptService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Platform;

// A file dialog reports its chosen filter as shown: whole, or as its description alone when the
// details are hidden. Either gives the filter's place in the system's filter.
TEST(FileQuestion, TheChosenFilterIsFoundByItsPosition) {
    const QString filter = "Quarnet - Overlay (*.qnt)|*.qnt|GPS-Daten|*.gpx;*.GPX|Alle Dateien|*.*";
    const struct {
        const char* shown;
        int position;
    } cases[] = {
        {"Quarnet - Overlay (*.qnt) (*.qnt)", 1},
        {"Quarnet - Overlay (*.qnt)", 1},
        {"GPS-Daten (*.gpx *.GPX)", 2},
        {"GPS-Daten", 2},
        {"Alle Dateien (*)", 3},
        {"Alle Dateien", 3},
        {"Andere", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtPromptService::FilterPosition(filter, c.shown), c.position) << c.shown;
}

// The font question offers what a drawing's font text keeps (name, size, colour), no styles or
// effects, and shows the given font as it is, also a name no installed font has.
TEST(FontQuestion, OffersNameSizeAndColourAndShowsTheGivenFont) {
    const char* const styles[] = {"Bold",         "Italic", "Oblique", "Bold Italic",
                                  "Bold Oblique", "Fett",   "Kursiv",  "Schräg"};
    for (const char* family : {"DejaVu Sans", "Keine Solche Schrift"}) {
        SCOPED_TRACE(family);
        FontSpec initial;
        initial.family = QString::fromUtf8(family);
        initial.pointSize = 12;
        initial.pixelHeight = 16;
        initial.colour = 0x0000FF;
        QStringList offered;
        int checkBoxes = -1;
        QString shownFamily;
        int shownSize = 0;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
                if (view->model())
                    for (int row = 0; row < view->model()->rowCount(); ++row)
                        offered << view->model()->index(row, 0).data().toString();
            checkBoxes = static_cast<int>(dialog->findChildren<QCheckBox*>().size());
            if (auto* name = dialog->findChild<QComboBox*>("family"))
                shownFamily = name->currentText();
            if (auto* size = dialog->findChild<QSpinBox*>("size")) {
                shownSize = size->value();
                size->setValue(14);
            }
            dialog->accept();
        });
        QtPromptService service;
        const std::optional<FontSpec> chosen = service.Font(initial);
        for (const char* style : styles)
            EXPECT_FALSE(offered.contains(QString::fromUtf8(style))) << style;
        EXPECT_EQ(checkBoxes, 0);
        EXPECT_EQ(shownFamily, QString::fromUtf8(family));
        EXPECT_EQ(shownSize, 12);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->family, QString::fromUtf8(family));
        EXPECT_EQ(chosen->pointSize, 14);
        EXPECT_EQ(chosen->colour, 0x0000FFu);
    }
}
