/*
 * Looks in the environment on each call before using the default.
 */
#include "DatabaseCodeword.h"

#include <cstdlib>

std::string DatabaseCodeword() {
    if (const char* given = std::getenv("TALVORA_DB_CODEWORD"))
        return given;
    return "Lindgras";
}
