// Checking a picture of the dialog against the core's frames, at the display's scale.
#include "dialog_view.h"

#include "deadline.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

// Judges a captured dialog picture by working out from its size and the display scale where the
// image must lie, comparing that square with the expected content, then the area around it with
// the face colour. DISPLAY_SCALE converts between client and device pixels in both directions for
// this. WaitForDialogView repeats the check on fresh captures until no difference is left or time
// runs out.
RGB_PIXEL DialogFace(const CRgbImage& client)
{
    return client.Width() > 0 && client.Height() > 0 ? client.At(0, 0) : RGB_PIXEL{};
}

int DISPLAY_SCALE::Device(int client) const
{
    // Text scaling is rounded before the device factor applies: client 13 at text 1.25 and device
    // 2 gives 16, then 32, not round(32.5) = 33.
    return device * static_cast<int>(std::lround(client * text));
}

PIXEL_RECT DISPLAY_SCALE::Device(const PIXEL_RECT& client) const
{
    // Edges are converted and the size is their difference. At text 1.25, y 46 and height 23 give
    // edges 58 and 86, so height 28, where scaling 23 alone would give 29.
    const int left = Device(client.x);
    const int top = Device(client.y);
    return {left, top, Device(client.x + client.width) - left,
            Device(client.y + client.height) - top};
}

int DISPLAY_SCALE::Client(int device_size) const
{
    // At text 1.25 and device 2, size 715 rounds up to 716; client 286 maps to 716 and 287 to 718,
    // so the result is 286. The search needs a positive `text` to end.
    const int rounded_up = (device_size + device - 1) / device * device;
    int client = 0;
    while (Device(client + 1) <= rounded_up)
        ++client;
    return client;
}

IMAGE_DIFF CheckDialogView(const CRgbImage& client, FRAME_CONTENT content, DIALOG_LAYOUT layout,
                           const DISPLAY_SCALE& scale, std::optional<RGB_PIXEL> face)
{
    // The program lays the dialog out in client pixels and stretches the picture from the
    // frame buffer straight to its side on the device.
    const int side = ImageSide(scale.Client(client.Width()), scale.Client(client.Height()));
    const int left = scale.Device(IMAGE_LEFT);
    const int top = scale.Device(IMAGE_TOP);
    const int device_side = scale.Device(side);
    IMAGE_DIFF diff = CompareAt(client, left, top, ExpectedImage(content, device_side));
    // A wrong image is reported alone; the surroundings are compared only once the image matches.
    if (!diff.empty())
    {
        diff.first = std::string("the image is not ") + Describe(content) +
                     " at N = " + std::to_string(side) + " (" + std::to_string(device_side) +
                     " device pixels): " + std::to_string(diff.mismatches) +
                     " pixels differ, first " + diff.first;
        return diff;
    }
    const PIXEL_RECT image{left, top, device_side, device_side};
    // With another font the buttons move and change size, but stay left of the image.
    const std::vector<PIXEL_RECT> drawn =
        layout == LAYOUT_STANDARD
            ? std::vector<PIXEL_RECT>{scale.Device(OK_BUTTON), scale.Device(CANCEL_BUTTON),
                                      scale.Device(RENDER_BUTTON), image}
            : std::vector<PIXEL_RECT>{PIXEL_RECT{0, 0, left, client.Height()}, image};
    // Without `face` the picture supplies its own reference, so only a given `face` pins the
    // actual colour.
    const RGB_PIXEL expected_face = face.value_or(DialogFace(client));
    diff = CompareOutside(client, drawn, expected_face);
    if (!diff.empty())
        diff.first = "outside the image and the buttons " + std::to_string(diff.mismatches) +
                     " pixels are not the face colour " + Describe(expected_face) + ", first " +
                     diff.first;
    return diff;
}

CRgbImage WaitForDialogView(const std::function<CRgbImage()>& capture, FRAME_CONTENT content,
                            DIALOG_LAYOUT layout, const DISPLAY_SCALE& scale,
                            std::chrono::milliseconds timeout, std::optional<RGB_PIXEL> face)
{
    // Kept outside the lambda so that the last capture and its difference are there for the error
    // message or the return.
    CRgbImage client;
    IMAGE_DIFF diff;
    const bool shown = WaitUntil(
        [&]
        {
            client = capture();
            diff = CheckDialogView(client, content, layout, scale, face);
            return diff.empty();
        },
        timeout, std::chrono::milliseconds(1));
    if (!shown)
        throw std::runtime_error("the " + std::to_string(client.Width()) + " x " +
                                 std::to_string(client.Height()) + " dialog did not show " +
                                 Describe(content) + " within " + std::to_string(timeout.count()) +
                                 " ms: " + diff.first);
    return client;
}
