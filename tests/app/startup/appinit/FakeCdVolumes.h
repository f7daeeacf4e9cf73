#pragma once
// Mounted CD volumes for tests: a fixed list that appears from a given scan on.

#include "startup/appinit/CdVolumes.h"

class FakeCdVolumes : public AppInit::CdVolumeSource {
public:
    FakeCdVolumes() { previous_ = AppInit::SetCdVolumes(this); }
    ~FakeCdVolumes() override { AppInit::SetCdVolumes(previous_); }
    std::vector<std::filesystem::path> Volumes() override {
        return ++calls > emptyCalls ? volumes : std::vector<std::filesystem::path>{};
    }

    std::vector<std::filesystem::path> volumes;
    // Scans that find no volume before the list appears.
    int emptyCalls = 0;
    int calls = 0;

private:
    AppInit::CdVolumeSource* previous_;
};
