// The resource loader on arbitrary bytes: it must answer false with a message, never read
// outside the image, hang or ask for unbounded memory.
#include "ui/resources/resources.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CResourceSet set;
    std::string error;
    if (!set.Parse({data, size}, &error))
        return 0;
    set.CheckAll(&error);
    // The program's own identifiers, through the loaders it calls (CheckAll reaches every
    // resource, these the lookups by number).
    DIALOG_TEMPLATE dialog;
    set.LoadDialog(100, &dialog, &error);
    set.LoadDialog(102, &dialog, &error);
    std::string text;
    set.LoadString(101, &text, &error);
    ICON_GROUP icons;
    set.LoadIconGroup(128, &icons, &error);
    VERSION_INFO version;
    set.LoadVersion(&version, &error);
    return 0;
}
