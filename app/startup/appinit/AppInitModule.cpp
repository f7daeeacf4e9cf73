#include "AppInitModule.h"

#include "Editions.h"

#include "browser/core/BrowserModule.h"
#include "browser/pages/BrowserPages.h"
#include "browser/pages/MapLinks.h"
#include "browser/pages/TreeInfo.h"
#include "draw/addons/AttrDocHandlerVsk.h"
#include "draw/addons/ChangeDirection.h"
#include "draw/addons/MeasureElement.h"
#include "draw/addons/ObjektSuchen.h"
#include "draw/addons/OverlayMenues.h"
#include "draw/addons/ProfileElement.h"
#include "draw/addons/SelectedVisible.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/CutCopyPaste.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "elevation/model/DHM.h"
#include "elevation/profile/DHMProfileFunction.h"
#include "elevation/profile/ProfileExport.h"
#include "export/ExportPDAFunction.h"
#include "export/SaveOverlay.h"
#include "formats/gpx/GpxFileTypes.h"
#include "formats/kml/KmlFileTypes.h"
#include "formats/nmea/NmeaFileTypes.h"
#include "formats/ovl/OvlFileTypes.h"
#include "formats/shape/ShapeFileTypes.h"
#include "formats/xml/QntFileTypes.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/EscapedException.h"
#include "frame/FrameStyle.h"
#include "frame/MainWindow.h"
#include "gps/GPSModule.h"
#include "map/coordinput/KoordEingabe.h"
#include "map/coordinput/ShowCoordAndHeight.h"
#include "map/functions/MapFunctions.h"
#include "map/measure/MeasureFunction.h"
#include "map/overview/MapTopSelector.h"
#include "map/overview/Overview.h"
#include "map/sequence/Kartenfolge.h"
#include "map/view/Dimmer.h"
#include "map/view/LayerFrame.h"
#include "map/window/MapWindowModule.h"
#include "print/PrintDefaults.h"
#include "print/PrintModules.h"
#include "print/SelectPrintAreaFunction.h"
#include "search/address/OrtStraHaus.h"
#include "search/places/PlaceSearch.h"
#include "search/places/WoPlaOnline.h"
#include "topics/landscape/TopInfoBerge.h"
#include "topics/landscape/TopInfoLandschaft.h"
#include "topics/topinfo/TopInfoDBrix.h"
#include "topics/trailpages/TrailModules.h"
#include "topics/vector/VectorDataSelectFrame.h"
#include "topics/vector/VectorLinePainter.h"

#include "frame/Paths.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QSettings>

namespace AppInit {

std::vector<std::string> CommandLine;

namespace {

// Settings of the build.
constexpr const char* kCreditNote = " (Beispieldaten)";
// The source of the elevation data, below printed and saved height profiles (Windows-1252).
constexpr const char* kElevationSourceNote =
    "H\xF6hendaten: synthetisches Gel\xE4ndemodell der Beispieldaten";
constexpr const char* kCopyright =
    "Kartendaten: synthetische Beispieldaten. Programm: Talvora-Entwickler.";
// The rights notice printed under each map (one line, Windows-1252).
constexpr const char* kPrintCopyright =
    "Kartengrundlage: synthetische Beispieldaten \xA9 Talvora-Entwickler";
// The place search's encyclopaedia link.
constexpr const char* kWikipediaLink = "http://de.wikipedia.org/wiki/$$(ORT)";

// The address of a group of online pages: the host, then the path. The host is the key's value
// in the program's settings file (Talvora/Talvora.ini in the user's configuration folder, else in
// the system's), else the placeholder. The offices behind these pages move their sites; an
// administrator sets the host without a new build.
std::string OnlineAddress(const char* key, const char* placeholder, const char* path) {
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvora"),
                             QStringLiteral("Talvora"));
    QString host = settings.value(QString::fromLatin1(key), QString::fromLatin1(placeholder))
                       .toString()
                       .trimmed();
    while (host.endsWith('/'))
        host.chop(1);
    std::string address = Platform::ToAnsi(host);
    address.append(path);
    return address;
}

// Host of the hiking and cycling trails' online pages.
constexpr const char* kTrailHost = "www.wanderwege.example";

} // namespace

std::string TrailOnlineBase() {
    // Appended in place: GCC 12 takes the copies of a + chain for reads out of bounds.
    std::string base = "http://";
    base.append(kTrailHost).append("/bxcd/wanderwege.php?q=");
    return base;
}

TAppInitModule::TAppInitModule(std::optional<std::filesystem::path> programFolder)
    : programFolder_(std::move(programFolder)) {
    InitApp();
}

TAppInitModule::~TAppInitModule() = default;

// The whole start-up, in its one fixed order. Steps whose modules are not built yet are named
// where they belong; they join in their place.
void TAppInitModule::InitApp() {
    // 1. The application object with its main window and texts.
    basis_ = std::make_unique<Modul::Basis>();
    if (programFolder_)
        basis_->SetBaseFolder(programFolder_->parent_path());
    else
        basis_->SetBasePath("..");
    basis_->SetAppName("Talvora");
    std::string title = "Talvora V1.07 - Digitale Topographische Karten 1 : 25.000";
    title += kCreditNote;
    basis_->SetAppTitle(title);
    basis_->SetAppVersionText("Version 1.07");
    basis_->SetCopyrightText(kCopyright);

    // 2. The data set and its edition; the edition is freed once, with `cd`, at the end.
    UpdateCD cd;
    cd.LocateData();

    // 3. A second instance or a cancelled CD prompt ends the start-up here.
    if (basis_->Terminated())
        return;
    // The first file dialog opens in the data set's data folder, not where the program started.
    {
        const Singletons::Paths& paths = Singletons::Paths::Instance();
        if (const auto data = paths.File(paths.GetDataDir()))
            Platform::QtPromptService::SetFileStartFolder(QString::fromStdString(data->string()));
    }

    // 4. The left/right page manager with sorted tabs.
    CreateDataPageManager(true);
    // 5. The map sequence's entries; their menu items come in step 11.
    cd.RegisterMapSequence();
    // 6. The information browser; its control waits until the main window is on the screen.
    Modul::Browser::Create(basis_->MainWindow());
    // 7. The browser's back/forward bar of the edition.
    cd.AddBrowserForwardBack();
    // 8. The map page.
    Interface::SetMapWindow(Modul::MapWindow::Create());
    // 9. The edition's start centre.
    cd.SetStartCenter();
    // 10. Map top selector; the tree info page; the overview page; the product-texts button.
    Modul::MapWindow_AddTopSelector::Create();
    Modul::TreeInfo::Create("Talvora|Info", false);
    Modul::Overview::Create("\xDC"
                            "bersicht|Kartennavigation",
                            true);
    Modul::Button_Talvora::Create();
    // 11. The map menu's entries; the overview map is the first map shown.
    Modul::Kartenfolge::RegisterMapSequence(2);
    // 12. The map back/forward buttons.
    Modul::KartenfolgeButtons::Create();
    // 13. The layer action, then the dimmer actions.
    Modul::View_Layers2::Create();
    Modul::View_Dimmer::Create();
    // 14. The place-search page with its online links.
    Modul::OrtOrtsteil::Create("Ortssuche|Gemeinden");
    Modul::OrtOrtsteil_Online::Create();
    Modul::OrtOrtsteil_Online::AddLink(
        "Mein Dorf, meine Stadt",
        OnlineAddress("Online/MeinDorfHost", "http://www.statistik.example",
                      "/lis/MeineRegion/getMeineHeimat.aspx?key=$$(GEBIET_SCHL)"));
    Modul::OrtOrtsteil_Online::AddLink("Wikipedia", kWikipediaLink);
    // 15. Tourist-info, topography and protected-areas pages, the protected areas' online
    // address base and online frame.
    Modul::TopInfo_DBrix::Create("Freizeit|Tourist-Info");
    Modul::VectorData_FromQNT::Create("Landschaft|Topografie");
    Modul::Gebiete::Create("Landschaft|Naturschutzgebiete", "Naturs");
    Modul::Gebiete_Naturschutz_Online::Create(OnlineAddress("Online/NaturschutzHost",
                                                            "http://www.naturschutz.example",
                                                            "/bxcd/naturschutzgebiete.php?q="));
    // 16. The edition's comparison maps.
    cd.RegisterComparisonMaps();
    // 17. The map functions with their actions: centre, zoom with its three zoom actions,
    // measure (whole metres), object click.
    Modul::Function_Center::Create();
    Modul::Function_Zoom::Create();
    Modul::Function_Measure::Create(0);
    Modul::Function_ObjectClick::Create();
    // 18. The elevation model; the height profile with the note on the elevation data's source;
    // map links; the coordinate and height display, which also builds the geodetic library's
    // registry that the drawing formats convert with.
    Modul::DHM::Create();
    Modul::Function_DHMProfile::Create();
    SetDHMSourceNote(kElevationSourceNote);
    Modul::MapLinks::Create();
    Modul::ShowCoordAndHeight::Create();
    // 19. File loaders and savers, in the order of the file dialogs' filters: the overlay format,
    // OVL, GPX, shapefiles, NMEA logs and XNMEA files; then the savers: the overlay format, OVL,
    // GPX, KML. Registered once, kept to the end of the program.
    static Modul::UserDraw::FileTypes::LoadQNT loadQnt;
    static Modul::UserDraw::FileTypes::LoadOVL loadOvl;
    static Modul::UserDraw::FileTypes::LoadGPX loadGpx;
    static Modul::UserDraw::FileTypes::LoadSHP loadShp;
    static Modul::UserDraw::FileTypes::LoadNME::Class loadNme;
    static Modul::UserDraw::FileTypes::LoadXNMEA::Class loadXnmea;
    static Modul::UserDraw::FileTypes::SaveQNT saveQnt;
    static Modul::UserDraw::FileTypes::SaveOVL saveOvl;
    static Modul::UserDraw::FileTypes::SaveGPX saveGpx;
    static Modul::UserDraw::FileTypes::SaveKML saveKml;
    // 20. The drawing module with its page; a drawing named on the command line shows the page
    // with the drawing function current. Its add-ons: cut, copy and paste in the tree, the height
    // profile and the measure of an element, the element search with "bei Auswahl zentrieren"
    // ticked, showing and hiding the selection, map files attached to elements, reversing an
    // element's direction.
    TZeichnenV3Frame::Register();
    Modul::ZeichnenV3::Create(CommandLine);
    Modul::ZeichnenV3::CutCopyPaste::Create();
    Modul::ZeichnenV3::DHM::Create();
    Modul::ZeichnenV3::Measure::Create();
    Modul::ZeichnenV3::ObjektSuchen::Create(true);
    Modul::ZeichnenV3::Popup_SelectedVisible::Create();
    Modul::ZeichnenV3::AttrDocHandler_VSK::Register();
    Modul::ZeichnenV3::Construct::ChangeDirection::Create();
    // 21. Print defaults: the largest paper, the scale and the rights notice under each map.
    MapPrint::PrintDefaults& printDefaults = MapPrint::Defaults();
    printDefaults.maxPaperWidthMm = 420;
    printDefaults.maxPaperHeightMm = 297;
    printDefaults.defaultScale = 25000;
    printDefaults.copyright = kPrintCopyright;
    // 22. The print modules: the print-area function, the print menu entry, the print tool
    // button with its handlers for the information page and the map, the information print.
    Modul::Print::CreatePrintAreaFunction();
    Modul::Print::AddPrintMenuEntry(true);
    Modul::Print::CreatePrintToolbarButton();
    Modul::Print::AddInfoBrowserPrintHandler();
    Modul::Print::AddMapAreaPrintHandler();
    Modul::Print::InfoBrowser::Create("&Drucken|&Information");
    // 23. Loading and saving overlays from the main menu.
    Modul::ZeichnenV3::OverlayMenues::Create();
    // 24. The coordinate input page, filled from the map's centre from now on; 25. the legend
    // page.
    Modul::KoordEingabe::Create("Ortssuche|nach Koordinaten")->SetPrefill(true);
    Modul::LegendeHTML::Create("Talvora|z$Legende");
    // 26. The edition's help; the about action.
    cd.AddHelp();
    Modul::Help_AboutHTML::Create();
    // 27. The address page; 28. the GPS dialog action.
    Modul::OrtStraHaus::Create(true, "Ortssuche|Adressen");
    Modul::GPS_AsSingleDialog::Create();
    // 29. The mountains page; the names have their own state on the main map.
    Modul::DBrix_Berge::Create(3, "Landschaft|Berge");
    // 30. The edition's rescue points and boundary stones.
    cd.AddRescuePoints();
    cd.AddBoundaryStones();
    // 31. The handheld export with its overlay question and its line sources: hiking trails,
    // cycling trails, drawn lines.
    Modul::Export::PDA::Create();
    Modul::Export::PDA::SaveOverlay::Create().SetQuestion(
        QStringLiteral("Sollen Wanderwege, Radwanderwege\nund gezeichnete Linien\nebenfalls "
                       "exportiert werden?"));
    Modul::Export::PDA::SaveOverlay::Wanderweg::Install();
    Modul::Export::PDA::SaveOverlay::Radwanderweg::Install();
    Modul::Export::PDA::SaveOverlay::Zeichnen::Install();
    // 32. The boundaries, found up to 4.5 km north of the window.
    Modul::GemGrenzQDB::Create(4500.0);
    // 33. The hiking-trail page, its online information, its "Weg speichern...".
    Modul::Wanderweg::Create("Freizeit|Wanderwege");
    Modul::Wanderweg_Online::Create(TrailOnlineBase());
    Modul::Wanderweg::SaveAsZeichnen::Create();
    // 34. The edition's cycle trails.
    cd.AddCycleTrails();
    // 35. The start pages: the right page control shows its first tab.
    ActivateStartPages(-1, 0);
    // 36. The default map function becomes current.
    Interface::GetMapWindow()->EnsureMapFunction();
    // 37. The quit action and the main menu.
    basis_->AddExitAction();
    // 38. The edition is freed when `cd` goes.
}

TalvoraApplication::TalvoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The web engine describes its graphics set-up in twenty lines at every start; standard
    // error is kept for real problems. QT_LOGGING_RULES still turns the description on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // Before the first widget: the tool bar's extension button takes its picture from it.
    setStyle(new TFrameStyle);
    // Without Qt's translations its texts stay English; nothing else depends on them.
    if (qtTexts_.load(QStringLiteral("qtbase_de"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts_);
}

bool TalvoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowEscapedException(std::current_exception());
        return false;
    }
}

int RunTalvora(const std::vector<std::string>& arguments,
               std::optional<std::filesystem::path> programFolder) {
    CommandLine = arguments;
    QApplication::setApplicationName(QStringLiteral("Talvora"));
    try {
        const TAppInitModule module(std::move(programFolder));
        if (module.Basis().Terminated())
            return 0;
        module.Basis().MainWindow()->show();
        return QApplication::exec();
    } catch (...) {
        ShowEscapedException(std::current_exception());
        return 0;
    }
}

} // namespace AppInit
