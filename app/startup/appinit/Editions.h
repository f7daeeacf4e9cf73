#pragma once
// The edition objects: everything that differs between the four data sets. The start-up asks
// the edition at its fixed steps; the multi-edition object holds the edition found and forwards
// to it.

#include "startup/editiondata/EditionData.h"

#include <filesystem>
#include <memory>

namespace AppInit {

class AbstractCD {
public:
    // The edition is freed through this interface, so every descendant's destructor runs.
    virtual ~AbstractCD() = default;

    virtual void RegisterMapSequence() = 0;
    virtual void SetStartCenter() = 0;
    virtual void AddBrowserForwardBack() = 0;
    virtual void AddRescuePoints() = 0;
    virtual void AddBoundaryStones() = 0;
    virtual void AddCycleTrails() = 0;
    virtual void RegisterComparisonMaps() = 0;
    virtual void AddHelp() = 0;
};

// One concrete data set, described by its edition data.
class AbstractSingleCD : public AbstractCD {
public:
    // Adds the three fixed map-sequence entries, then the catalogue.
    void RegisterMapSequence() override;
    // Writes the start centre into the map window's default coordinate.
    void SetStartCenter() override;
    void AddBrowserForwardBack() override {}
    void AddRescuePoints() override {}
    void AddBoundaryStones() override {}
    void AddCycleTrails() override {}
    // The comparison page "Übersicht|Kartenvergleich" with the relief map, the overview map
    // and the main map, splitting the pages evenly and showing the map page beside it.
    void RegisterComparisonMaps() override;
    // The edition's help action; none by default.
    void AddHelp() override {}

    virtual std::string GetMainMapFile() const { return data_.MainMapFile; }
    virtual std::string GetNavMapFile() const { return data_.NavMapFile; }
    // One aerial photograph and then one town map per town of the edition.
    virtual void RegisterCatalogue();

    const EditionData& Data() const { return data_; }

protected:
    explicit AbstractSingleCD(const EditionData& data) : data_(data) {}

private:
    const EditionData& data_;
};

// Edition 3, the first data set with HTML help.
class CD3 : public AbstractSingleCD {
public:
    CD3();
    void AddHelp() override;
};

// Editions after 3 add the rescue-points page, the cycle-trail page and compiled help.
class NachCD3 : public AbstractSingleCD {
public:
    void AddRescuePoints() override;
    // The cycling page "Freizeit|z$Radwanderwege", its online information, its "Weg speichern...".
    void AddCycleTrails() override;
    void AddHelp() override;

protected:
    using AbstractSingleCD::AbstractSingleCD;
};

// Edition 5 adds the boundary-stone page.
class CD5 : public NachCD3 {
public:
    CD5();
    void AddBoundaryStones() override;
};

// Editions after 5 add the browser's back/forward bar.
class NachCD5 : public NachCD3 {
public:
    void AddBrowserForwardBack() override;

protected:
    using NachCD3::NachCD3;
};

class CD1 : public NachCD5 {
public:
    CD1();
};

class CD2 : public NachCD5 {
public:
    CD2();
};

// Holds one edition, owns it and forwards every operation to it; without one it does nothing.
class AbstractMultiCD : public AbstractCD {
public:
    AbstractSingleCD* Edition() const { return edition_.get(); }
    // Replaces (and frees) the edition held.
    void SetEdition(std::unique_ptr<AbstractSingleCD> edition) { edition_ = std::move(edition); }

    void RegisterMapSequence() override;
    void SetStartCenter() override;
    void AddBrowserForwardBack() override;
    void AddRescuePoints() override;
    void AddBoundaryStones() override;
    void AddCycleTrails() override;
    void RegisterComparisonMaps() override;
    void AddHelp() override;

private:
    std::unique_ptr<AbstractSingleCD> edition_;
};

// The edition of the start-up, found by LocateData.
class UpdateCD : public AbstractMultiCD {
public:
    // Looks for the data set from the base folder of Modul::Basis upwards, then on the CD
    // volumes (the folder named by TALVORA_DATA first), then asks for a CD until one is found or
    // the user cancels. Sets the base folder (and the help folder for a volume) and answers the
    // edition, which this object keeps; null after a cancel, which terminates the start-up.
    AbstractSingleCD* LocateData();
};

// The edition number of the data set in `folder`: 3, 5, 2 or 1, 0 for none.
int DetectEdition(const std::filesystem::path& folder);
// A new edition object for the number; null for any other number.
std::unique_ptr<AbstractSingleCD> CreateEdition(int number);
std::unique_ptr<AbstractSingleCD> DetectEditionAt(const std::filesystem::path& folder);

} // namespace AppInit
