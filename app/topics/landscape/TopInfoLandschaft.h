#pragma once
// The boundary-stone page (a picture per letter and a search by number) and the protected-area
// page (areas from a vertex table, optionally with their page of an outside web service).

#include "topics/topinfo/TopInfoDataSource.h"

#include <QWidget>

#include <string>

class DataPageInfo;
class QCheckBox;
class QPushButton;
class TTopInfoFrame;

// "nach Nummer suchen": asks for a stone's number and selects the stone.
class TRittersteinNrFrame : public QWidget {
public:
    TRittersteinNrFrame(QWidget* owner, TTopInfoFrame& topicFrame);

    QPushButton* btnSearchNr;

    void btnSearchNrClick();
    // The key of the stone with that number: the last three characters of "000" followed by the
    // number, behind the first of the letters A to H that gives an object; empty for none.
    static std::string FindStone(TopInfoDataSource& source, const std::string& number);

private:
    TTopInfoFrame& topicFrame_;
    std::string number_;
};

// "Online-Information zeigen": the selected area's page of the outside web service. Removes the
// keyboard accelerators of the topic frame's captions (the service's page takes the keys).
class TNSGOnlineFrame : public QWidget {
public:
    TNSGOnlineFrame(TTopInfoFrame& topicFrame, std::string urlBase);

    QCheckBox* chkShowOnline;

    void chkShowOnlineClick();
    // The address of an area's page: the base followed by the name, percent-encoded as a query
    // value.
    static std::string OnlineUrl(const std::string& urlBase, const std::string& name);

private:
    void SelectionChanged(void*);
    void ShowOnlinePage();

    TTopInfoFrame& topicFrame_;
    std::string urlBase_;
    std::string key_;
};

namespace Modul::Daten_Rittersteine {
// The boundary-stone page (left side) over "RITTERST".
void Create(const std::string& pagePath);
TTopInfoFrame* Frame();
// The page as added to the page manager; its factory makes the frame.
DataPageInfo& Page();
} // namespace Modul::Daten_Rittersteine

namespace Modul::Gebiete {
// The protected-area page (left side): objects of <dataKey>_G, outlines from <dataKey>_B.
void Create(const std::string& pagePath, const std::string& dataKey);
TTopInfoFrame* Frame();
// The page as added to the page manager; its factory makes the frame.
DataPageInfo& Page();
} // namespace Modul::Gebiete

namespace Modul::Gebiete_Naturschutz_Online {
// Adds the online frame to the protected-area page, at once when its frame exists; the areas'
// pages are the base followed by the area's name.
void Create(const std::string& urlBase);
} // namespace Modul::Gebiete_Naturschutz_Online
