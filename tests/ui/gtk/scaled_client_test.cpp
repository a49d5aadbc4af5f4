// The client at the screen's scale: the surface enlarged, pictures stretched from their sources.
#include "ui/gtk/scaled_client.h"

#include "ui/port/surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
const SCREEN_COLOR FACE = MakeScreenColor(240, 240, 240);
const std::uint32_t FILL = 0x123456;

// 0x00BBGGRR as the screen's 0x00RRGGBB.
std::uint32_t Device(SCREEN_COLOR color)
{
    return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// A source whose every pixel differs from its neighbours: red and green from x and y, blue
// from their high bits.
struct SOURCE
{
    SOURCE(int width, int height) : width(width), height(height), bytes(4 * width * height)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                std::uint8_t* p = &bytes[4 * (y * width + x)];
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = static_cast<std::uint8_t>((x >> 8) | (y >> 8) << 4);
                p[3] = 0xEE; // unused: it must not reach the screen
            }
    }
    SOURCE_IMAGE Image() const
    {
        return {bytes.data(), width, height, static_cast<std::size_t>(4 * width)};
    }
    // The screen's colour of source pixel (x, y).
    std::uint32_t At(int x, int y) const
    {
        const std::uint8_t* p = &bytes[4 * (y * width + x)];
        return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }

    int width, height;
    std::vector<std::uint8_t> bytes;
};

// The surface as the framework leaves it after a paint: the face, and the picture stretched
// into `dest` by the rule, written out here as the framework's documentation gives it.
CSurface PaintedSurface(int width, int height, const SOURCE& source, const RECTANGLE& dest)
{
    CSurface surface;
    surface.Resize(width, height, FACE);
    for (int y = 0; y < dest.Height(); ++y)
        for (int x = 0; x < dest.Width(); ++x)
        {
            const std::uint8_t* p =
                &source.bytes[4 * ((y * source.height / dest.Height()) * source.width +
                                   x * source.width / dest.Width())];
            surface.Pixels()[(dest.top + y) * width + dest.left + x] =
                MakeScreenColor(p[0], p[1], p[2]);
        }
    return surface;
}

std::uint32_t At(const CScaledClient& client, int x, int y)
{
    return client.Pixels()[static_cast<std::size_t>(y) * client.Width() + x];
}

// The render dialog's picture at the start size: N = 424 at (120, 10).
const RECTANGLE PICTURE{120, 10, 544, 434};

TEST(ClientScaleTest, EdgesRoundAndTheClientIsTheLargestThatFits)
{
    struct CASE
    {
        double scale;
        int logical;
        int device;
    };
    for (const CASE& c : {CASE{1.0, 571, 571}, CASE{1.5, 571, 857}, CASE{1.5, 444, 666},
                          CASE{2.0, 571, 1142}, CASE{1.25, 3, 4}})
    {
        const CClientScale scale(c.scale);
        EXPECT_EQ(scale.ToDevice(c.logical), c.device) << c.scale;
        EXPECT_EQ(scale.ToLogical(c.device), c.logical) << c.scale;
        // One device pixel short of the edge, the client is one pixel smaller.
        EXPECT_EQ(scale.ToLogical(c.device - 1), c.logical - 1) << c.scale;
    }
    // A picture keeps its side: the corner is mapped, the side scaled on its own.
    EXPECT_EQ(CClientScale(1.5).PictureToDevice(PICTURE), (RECTANGLE{180, 15, 816, 651}));
    EXPECT_EQ(CClientScale(1.5).PictureToDevice({121, 11, 122, 12}), (RECTANGLE{182, 17, 184, 19}));
    EXPECT_EQ(CClientScale(2.0).PictureToDevice(PICTURE), (RECTANGLE{240, 20, 1088, 868}));
}

TEST(ScaledClientTest, AtScaleOneTheScreenHoldsTheSurfacesBytes)
{
    const SOURCE source(512, 512);
    const CSurface surface = PaintedSurface(571, 444, source, PICTURE);
    CScaledClient client;
    client.Resize(571, 444, CClientScale(1.0), nullptr, FILL);
    client.Present(surface, surface.Bounds());
    client.PresentImages({{PICTURE, PICTURE, source.Image(), "picture"}});
    for (int y = 0; y < 444; ++y)
        for (int x = 0; x < 571; ++x)
            ASSERT_EQ(At(client, x, y), Device(surface.At(x, y))) << x << "," << y;
}

TEST(ScaledClientTest, AtOneAndAHalfThePictureIsStretchedStraightFromItsSource)
{
    const SOURCE source(512, 512);
    const CSurface surface = PaintedSurface(571, 444, source, PICTURE);
    CScaledClient client;
    client.Resize(857, 666, CClientScale(1.5), nullptr, FILL);
    client.Present(surface, surface.Bounds());
    const RECTANGLE redrawn = client.PresentImages({{PICTURE, PICTURE, source.Image(), "picture"}});
    const RECTANGLE device{180, 15, 816, 651};
    EXPECT_EQ(redrawn, device);
    for (int y = 0; y < 666; ++y)
        for (int x = 0; x < 857; ++x)
        {
            const std::uint32_t expected =
                device.Contains(x, y)
                    ? source.At((x - device.left) * 512 / 636, (y - device.top) * 512 / 636)
                    : Device(FACE);
            ASSERT_EQ(At(client, x, y), expected) << x << "," << y;
        }
}

// A part of a picture, as a paint clipped to less than the picture draws it.
TEST(ScaledClientTest, APartlyDrawnPictureShowsOnlyItsPart)
{
    const SOURCE source(512, 512);
    const CSurface surface = PaintedSurface(571, 444, source, PICTURE);
    CScaledClient client;
    client.Resize(1142, 888, CClientScale(2.0), &surface, FILL);
    const RECTANGLE shown{200, 100, 300, 200};
    client.PresentImages({{PICTURE, shown, source.Image(), "picture"}});
    // Inside the part: the source at side 848; outside it: the surface enlarged.
    EXPECT_EQ(At(client, 400, 200), source.At((400 - 240) * 512 / 848, (200 - 20) * 512 / 848));
    EXPECT_EQ(At(client, 599, 399), source.At((599 - 240) * 512 / 848, (399 - 20) * 512 / 848));
    EXPECT_EQ(At(client, 399, 200), Device(surface.At(199, 100)));
    EXPECT_EQ(At(client, 600, 399), Device(surface.At(300, 199)));
}

TEST(ScaledClientTest, ANewScaleDrawsThePictureAgainFromItsKeptSource)
{
    // Shrunk to 2 x 2 in client pixels, the 4 x 4 source loses three of every four pixels;
    // at twice the scale all sixteen show again.
    SOURCE source(4, 4);
    const RECTANGLE dest{10, 10, 12, 12};
    const CSurface surface = PaintedSurface(20, 20, source, dest);
    CScaledClient client;
    client.Resize(20, 20, CClientScale(1.0), nullptr, FILL);
    client.Present(surface, surface.Bounds());
    client.PresentImages({{dest, dest, source.Image(), "picture"}});
    // The source may change once presented: the client keeps its own copy.
    const SOURCE original = source;
    source.bytes.assign(source.bytes.size(), 0);

    client.Resize(40, 40, CClientScale(2.0), &surface, FILL);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(client, 20 + x, 20 + y), original.At(x, y)) << x << "," << y;
    EXPECT_EQ(At(client, 19, 20), Device(FACE));
    EXPECT_EQ(At(client, 24, 20), Device(FACE));
}

TEST(ScaledClientTest, WhatIsPresentedOverAPictureReplacesIt)
{
    const SOURCE source(4, 4);
    const RECTANGLE dest{10, 10, 12, 12};
    CSurface surface = PaintedSurface(20, 20, source, dest);
    CScaledClient client;
    client.Resize(40, 40, CClientScale(2.0), nullptr, FILL);
    client.Present(surface, surface.Bounds());
    client.PresentImages({{dest, dest, source.Image(), "picture"}});
    ASSERT_NE(client.LastImage(), nullptr);

    const SCREEN_COLOR red = MakeScreenColor(200, 0, 0);
    surface.Fill({11, 11, 12, 12}, red);
    client.Present(surface, {11, 11, 12, 12});
    EXPECT_EQ(client.LastImage(), nullptr);
    EXPECT_EQ(At(client, 22, 22), Device(red));
    // And stays replaced when the scale changes.
    client.Resize(60, 60, CClientScale(3.0), &surface, FILL);
    EXPECT_EQ(At(client, 33, 33), Device(red));
    EXPECT_EQ(At(client, 30, 30), Device(surface.At(10, 10)));
}

TEST(ScaledClientTest, DevicePixelsPastTheSurfacesLastEdgeAreFilled)
{
    CSurface surface;
    surface.Resize(570, 444, FACE);
    CScaledClient client;
    // 856 device pixels show 570 client pixels at 1.5 (855) and one more device column.
    client.Resize(856, 666, CClientScale(1.5), nullptr, FILL);
    client.Present(surface, surface.Bounds());
    EXPECT_EQ(At(client, 854, 300), Device(FACE));
    EXPECT_EQ(At(client, 855, 300), FILL);
}
} // namespace
