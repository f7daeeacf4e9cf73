// The program Talvora.

#include "startup/AppInitModule.h"

int main(int argc, char** argv) {
    AppInit::TalvoraApplication app(argc, argv);
    return AppInit::RunTalvora(std::vector<std::string>(argv, argv + argc));
}
