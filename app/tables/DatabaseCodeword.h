#pragma once
// The codeword every table of the data set is scrambled with. It is a value of the data set, not
// of the program: the shipped one is the default, TALVORA_DB_CODEWORD gives another.

#include <string>

std::string DatabaseCodeword();
