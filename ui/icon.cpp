// Picking an icon group's image for a display size.
#include "ui/icon.h"

#include "ui/messages.h"

#include <cstdlib>
#include <utility>

// Picks images by width alone from the group it owns, so the returned pointers last no longer than
// the object.
CIcon::CIcon(ICON_GROUP group) : m_group(std::move(group)) {}

const ICON_IMAGE* CIcon::ImageFor(int size) const
{
    const ICON_IMAGE* best = nullptr;
    for (const ICON_IMAGE& image : m_group.images)
    {
        // On a tie the earlier image stays: for 32, a 16 listed before a 48 wins.
        if (best == nullptr || std::abs(image.width - size) < std::abs(best->width - size))
            best = &image;
    }
    return best;
}

const ICON_IMAGE* CIcon::Large() const
{
    return ImageFor(ICON_SIZE);
}

const ICON_IMAGE* CIcon::Small() const
{
    return ImageFor(SMALL_ICON_SIZE);
}
