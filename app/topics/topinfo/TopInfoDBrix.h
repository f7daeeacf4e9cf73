#pragma once
// The tourist-information page: the objects of the table "TopInfo3", one program picture per
// category "01" to "12".

#include "frame/DataPages.h"

#include <string>

namespace Modul::TopInfo_DBrix {

// Adds the page (left side) under the path; its frame is made when the page is first shown.
void Create(const std::string& pagePath);

} // namespace Modul::TopInfo_DBrix
