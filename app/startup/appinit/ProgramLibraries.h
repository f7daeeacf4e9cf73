#pragma once
// The libraries the program and its engine load by name from the program's folder. Without one
// the program runs on but shows less, so the user is told once which are missing.

#include <filesystem>

namespace AppInit {

// Says in one message which libraries the folder lacks and what the program cannot show without
// them; says nothing when all are there.
void WarnOfMissingProgramLibraries(const std::filesystem::path& programFolder);

} // namespace AppInit
