// Checking a picture of the dialog against the core's frames, at the display's scale.
#include "dialog_view.h"

#include "deadline.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

RGB_PIXEL DialogFace(const CRgbImage& client)
{
    return client.Width() > 0 && client.Height() > 0 ? client.At(0, 0) : RGB_PIXEL{};
}

// The smaller of the room below and the room to the right, both in device pixels. At 96 DPI a 400
// x 300 client gives min(300 - 20, 400 - 10 - 120) = 270.
int DISPLAY_SCALE::ImageSide(int client_width, int client_height) const
{
    const int margin = Scaled(IMAGE_MARGIN);
    const int side =
        std::min(client_height - 2 * margin, client_width - margin - Scaled(IMAGE_LEFT));
    // A client too narrow or too low for the margins gives a negative room: 125 wide leaves 125 -
    // 10 - 120 = -5, which becomes side 0.
    return std::max(side, 0);
}

// Two passes, the picture first and the face around it only once the picture matches, so the
// result describes one kind of difference. An empty result means that both passed.
IMAGE_DIFF CheckDialogView(const CRgbImage& client, FRAME_CONTENT content, DIALOG_LAYOUT layout,
                           const DISPLAY_SCALE& scale, std::optional<RGB_PIXEL> face)
{
    // The program lays the dialog out in device pixels and stretches the picture from the
    // frame buffer straight to its side there.
    const int side = scale.ImageSide(scale.Client(client.Width()), scale.Client(client.Height()));
    const int left = scale.Scaled(IMAGE_LEFT);
    const int top = scale.Scaled(IMAGE_TOP);
    IMAGE_DIFF diff = CompareAt(client, left, top, ExpectedImage(content, side));
    if (!diff.empty())
    {
        diff.first = std::string("the image is not ") + Describe(content) +
                     " at N = " + std::to_string(side) + ": " + std::to_string(diff.mismatches) +
                     " pixels differ, first " + diff.first;
        return diff;
    }
    const PIXEL_RECT image{left, top, side, side};
    // With another font the buttons move and change size, but stay left of the image.
    const std::vector<PIXEL_RECT> drawn =
        layout == LAYOUT_STANDARD
            ? std::vector<PIXEL_RECT>{scale.Place(OK_BUTTON_DLU), scale.Place(CANCEL_BUTTON_DLU),
                                      scale.Place(RENDER_BUTTON_DLU), image}
            : std::vector<PIXEL_RECT>{PIXEL_RECT{0, 0, left, client.Height()}, image};
    // Under LAYOUT_ANY the top-left pixel lies in the strip left out of the comparison, yet it
    // still supplies the face colour when `face` is not given.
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
    // Both outlive the polls, so the last capture and its difference are there for the return
    // value or the error. WaitUntil polls at least once, even with a timeout of 0, so they are
    // always filled in.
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
    // The very capture that passed the check, not a newer one that might differ.
    return client;
}
