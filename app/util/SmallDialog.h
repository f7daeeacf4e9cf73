#pragma once
// The window flags of the program's small dialogs: a title bar with the close button only, so that
// window managers offer neither maximising nor minimising for them. Managers that leave these
// flags aside offer no maximising for a window of fixed size, which small dialogs therefore get.

#include <Qt>

namespace SmallDialog {

inline constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowCloseButtonHint;

} // namespace SmallDialog
