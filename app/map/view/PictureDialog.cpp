#include "PictureDialog.h"

#include "map/window/VaskWindow.h"

#include "util/ClientAlign.h"

#include <algorithm>
#include <cmath>

namespace {

// The new start of a side of length `newLength` that was at `start` with `length`, on an owner
// side at `ownerStart` with `ownerLength`: a side at the owner's far end stays there, one between
// keeps its share of the free room, one before the owner's start stays. A side as long as the
// owner's leaves no free room to share and stays where it is.
int KeepRelativePlace(int start, int length, int ownerStart, int ownerLength, int newLength) {
    if (ownerLength == length)
        return start;
    const double share = double(start - ownerStart) / double(ownerLength - length);
    if (share >= 1)
        return start + length - newLength;
    if (share >= 0)
        return ownerStart + int(std::lround(share * (ownerLength - newLength)));
    return start;
}

} // namespace

TPictureDialog::TPictureDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    Picture = new TVaskWindow(this);
    Picture->setFrameShape(QFrame::NoFrame);
    ClientAlign::Set(Picture, true);
    const QRect ownerFrame = owner->frameGeometry();
    move(ownerFrame.left(), ownerFrame.top() + ownerFrame.height() - 100);
    resize(100, 100);
}

bool TPictureDialog::ShowFile(const std::filesystem::path& path) {
    Picture->SetMapFile(path, 1.0, std::nullopt);
    if (Picture->PathName() != path.string())
        return false;
    const QRect ownerFrame = parentWidget()->frameGeometry();
    const QSize picture = Picture->MapSize();
    const QSize client(std::min(picture.width(), ownerFrame.width() * 2 / 3),
                       std::min(picture.height(), ownerFrame.height() * 2 / 3));
    const QRect old = frameGeometry();
    // The window frame around the client area keeps its size.
    const QSize outer = client + (old.size() - size());
    const int left = KeepRelativePlace(old.left(), old.width(), ownerFrame.left(),
                                       ownerFrame.width(), outer.width());
    const int top = KeepRelativePlace(old.top(), old.height(), ownerFrame.top(),
                                      ownerFrame.height(), outer.height());
    resize(client);
    move(left, top);
    return true;
}
