// An icon loaded from an icon group: the image for each of the two system sizes.
#pragma once

#include "ui/resources/icon_image.h"

class CIcon
{
public:
    explicit CIcon(ICON_GROUP group);

    // The group's image closest to size × size (exact when present).
    const ICON_IMAGE* ImageFor(int size) const;
    const ICON_IMAGE* Large() const;
    const ICON_IMAGE* Small() const;

private:
    ICON_GROUP m_group;
};
