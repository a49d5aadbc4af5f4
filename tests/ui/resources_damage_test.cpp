// Damaged copies of the program's resource image: false, a message naming the resource, no crash.
#include "program_resources.h"
#include "res_records.h"
#include "ui/resources/resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
// Breaks the program's resource image on purpose and checks how CResourceSet reports it. The
// damage is a cut at each offset, a cut in one resource's data, a table of chosen field changes,
// or one changed byte. Where the entries matter, SplitRes turns the image into records, a copy of
// them is altered, and JoinRes builds a new image from it. The result goes through Parse, then
// CheckAll, then Load for single resources, in that order, since the later calls work on what
// Parse took in. The expected message text is part of what is tested, so rewording a loader's
// message means changing it here too.
std::vector<std::uint8_t> ProgramImage()
{
    const std::span<const std::uint8_t> image = ProgramResourceImage();
    return {image.begin(), image.end()};
}

// Linear search that returns the first match. The auto& return type follows the constness of the
// vector, so the same code serves tests that read records and mutations that write to them. A
// missing record throws, which ends the test with a message instead of handing back a null
// pointer. The reference points into the vector and dies when records are added or erased.
template <typename RECORDS> auto& Record(RECORDS* records, std::uint16_t type, std::uint16_t name)
{
    for (auto& record : *records)
        if (record.type == type && record.name == name)
            return record;
    throw std::runtime_error("no record " + std::to_string(type) + "/" + std::to_string(name));
}

// Decodes the resource a record holds through its own loader; nullopt for types without one
// (an RT_ICON is read through its group). False comes with the loader's message in *error.
std::optional<bool> Load(const CResourceSet& set, std::uint16_t type, std::uint16_t name,
                         std::string* error)
{
    switch (type)
    {
    case RESOURCE_TYPE_DIALOG:
    {
        // The decoded object is dropped on return: callers look at the result and the message, not
        // at the contents.
        DIALOG_TEMPLATE dialog;
        return set.LoadDialog(name, &dialog, error);
    }
    case RESOURCE_TYPE_STRING:
    {
        // The string table only holds string 101.
        std::string text;
        // Block n holds strings (n - 1) * 16 to (n - 1) * 16 + 15, so block 7 starts at 96 and the
        // sixth string in it is 101.
        return set.LoadString((name - 1) * 16 + 5, &text, error);
    }
    case RESOURCE_TYPE_GROUP_ICON:
    {
        ICON_GROUP group;
        return set.LoadIconGroup(name, &group, error);
    }
    case RESOURCE_TYPE_VERSION:
    {
        VERSION_INFO version;
        // LoadVersion takes no name, so the name passed to Load plays no part for this type.
        return set.LoadVersion(&version, error);
    }
    default:
        // Kept apart from false so that a caller can tell "nothing to load" from "failed to load".
        return std::nullopt;
    }
}

// Messages put a resource's label in parentheses when it is named as a detail, as in "image 2
// (RT_ICON 2)". Searching with the closing parenthesis also keeps a label ending in 1 from
// matching one that ends in 12.
std::string InParentheses(const std::string& label)
{
    return "(" + label + ")";
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string HexOffset(std::size_t offset)
{
    // Room for "0x", the 16 digits of a 64-bit offset and the NUL, 19 characters in total.
    char text[24];
    std::snprintf(text, sizeof text, "0x%zx", offset);
    return text;
}

TEST(DamagedResources, ImageCutAtEveryOffset)
{
    const std::vector<std::uint8_t> image = ProgramImage();
    // Offsets and sizes come from the whole image and serve below to predict what each cut leaves.
    const std::vector<RES_RECORD> records = SplitRes(image);
    // Icons come before the group that lists them, so a cut between entries leaves a
    // consistent image.
    ASSERT_LT(Record(&records, RESOURCE_TYPE_ICON, 2).offset,
              Record(&records, RESOURCE_TYPE_GROUP_ICON, 128).offset);

    for (std::size_t cut = 0; cut < image.size(); ++cut)
    {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // The entry the cut falls in, padding after its data included.
        std::size_t entry = 0;
        // Stops at the last entry that starts at or before the cut. With entries at 0, 32 and 200,
        // a cut at 31 gives entry 0 and a cut at 32 gives entry 1. The first condition keeps the
        // index in range when the cut lies in the last entry.
        while (entry + 1 < records.size() && records[entry + 1].offset <= cut)
            ++entry;
        const RES_RECORD& hit = records[entry];
        // For an entry at 32 with 10 bytes of data from 64 on, a cut at 32 removes it whole and a
        // cut at 74 or later takes padding at most. Both leave complete entries, while 33 to 73
        // leave a broken one.
        const bool between_entries = cut == hit.offset || cut >= hit.data_offset + hit.data.size();
        // Entries before this one survive, and this one too when only its padding is cut.
        const std::size_t kept = cut == hit.offset ? entry : entry + 1;

        CResourceSet set;
        std::string error;
        const bool parsed = set.Parse(std::span<const std::uint8_t>(image.data(), cut), &error);
        // Must come before the other branches: 0 is also the offset of entry 0, so the cut would
        // pass for one between entries and be expected to parse.
        if (cut == 0)
        {
            EXPECT_FALSE(parsed);
            EXPECT_EQ(error, "resource image: empty");
            continue;
        }
        if (!between_entries)
        {
            ASSERT_FALSE(parsed);
            EXPECT_TRUE(Contains(error, "resource image: entry " + std::to_string(entry) +
                                            " at offset " + HexOffset(hit.offset)))
                << error;
            // The label can be expected only once the header is whole, because a shorter cut may
            // have removed the type or name it is made from. Entry 0 is the empty leading entry
            // and holds no resource to name.
            if (entry > 0 && cut >= hit.data_offset)
            {
                EXPECT_TRUE(Contains(error, InParentheses(hit.Label()))) << error;
            }
            continue;
        }
        ASSERT_TRUE(parsed) << error;
        // Resources lost behind the cut are no error in themselves. What remains has to be
        // consistent, which holds for icons because a group that survived has its images before
        // it.
        ASSERT_TRUE(set.CheckAll(&error)) << error;
        // Index 0 is the empty leading entry, so the resources start at 1.
        for (std::size_t i = 1; i < records.size(); ++i)
        {
            const std::optional<bool> loaded = Load(set, records[i].type, records[i].name, &error);
            if (loaded.has_value())
            {
                // kept counts entries from index 0, the leading one included, so record i survived
                // exactly when i is below it. The lost ones must fail to load.
                EXPECT_EQ(*loaded, i < kept) << records[i].Label() << ": " << error;
            }
        }
    }
}

TEST(DamagedResources, ResourceDataCutAtEveryLength)
{
    const std::vector<RES_RECORD> records = SplitRes(ProgramImage());
    for (std::size_t index = 1; index < records.size(); ++index)
    {
        // Only Windows reads the manifest (type 24): to the framework its bytes are opaque.
        if (records[index].type == 24)
            continue;
        // A cut RT_ICON shows when its group is read.
        const bool icon = records[index].type == RESOURCE_TYPE_ICON;
        // A damaged image is reported by its group, which names the image in parentheses. Other
        // resources are named directly by their own label.
        const std::string label =
            icon ? InParentheses(records[index].Label()) : records[index].Label();
        // Load has no loader for RT_ICON and would return nullopt, so a cut image is loaded
        // through group 128 instead.
        const std::uint16_t type = icon ? RESOURCE_TYPE_GROUP_ICON : records[index].type;
        const std::uint16_t name = icon ? 128 : records[index].name;
        // Stops one byte before the full length, so each round really removes something, and
        // length 0 covers a resource with no data left.
        for (std::size_t length = 0; length < records[index].data.size(); ++length)
        {
            SCOPED_TRACE(records[index].Label() + " cut to " + std::to_string(length));
            std::vector<RES_RECORD> damaged = records;
            // JoinRes writes an entry that agrees with the shortened data, so the container stays
            // sound and Parse has to succeed. This is the difference from ImageCutAtEveryOffset,
            // where the container itself is cut.
            damaged[index].data.resize(length);
            const std::vector<std::uint8_t> image = JoinRes(damaged);
            CResourceSet set;
            std::string error;
            ASSERT_TRUE(set.Parse(image, &error)) << error;
            EXPECT_FALSE(set.CheckAll(&error));
            EXPECT_TRUE(Contains(error, label)) << error;
            // Comparing with an optional holding false also fails on nullopt, so a type without a
            // loader cannot slip through as "did not load".
            EXPECT_EQ(Load(set, type, name, &error), std::optional<bool>(false));
            EXPECT_TRUE(Contains(error, label)) << error;
        }
    }
}

// One kind of damage together with the failure it must cause. The change is made on the record
// list before it is joined, so it can reach header bytes, data bytes and stated sizes, or remove a
// record altogether.
struct MUTATION
{
    const char* what;
    std::function<void(std::vector<RES_RECORD>*)> apply;
    bool container;           // Parse fails, rather than decoding the resource
    // Left at 0, 0 when container is true, because the test then stops after Parse and loads
    // nothing.
    std::uint16_t type, name; // the resource that fails to load
    std::string message;      // a part of the message
};

// The offset counts from the start of the resource's data, not of its entry. Changes to an entry's
// header go through the record's header member instead.
void SetU16(std::vector<RES_RECORD>* r, std::uint16_t type, std::uint16_t name, std::size_t at,
            std::uint16_t value)
{
    PutU16(&Record(r, type, name).data, at, value);
}

void SetU32(std::vector<RES_RECORD>* r, std::uint16_t type, std::uint16_t name, std::size_t at,
            std::uint32_t value)
{
    PutU32(&Record(r, type, name).data, at, value);
}

// Sets a field of a version block found by its key: the block starts 6 bytes before it.
void SetVersionField(std::vector<RES_RECORD>* r, const std::string& key, std::size_t field,
                     std::uint16_t value)
{
    std::vector<std::uint8_t>& data = Record(r, RESOURCE_TYPE_VERSION, 1).data;
    // Three words stand before the key: length, value length and type. For a key found at byte 100
    // the block starts at 94, so field 1, the value length, is at 96.
    PutU16(&data, FindUtf16(data, key) - 6 + 2 * field, value);
}

// Makes a version block found by its key run on to the end of the top block, past its parent.
void StretchVersionBlock(std::vector<RES_RECORD>* r, const std::string& key)
{
    std::vector<std::uint8_t>& data = Record(r, RESOURCE_TYPE_VERSION, 1).data;
    // The top block starts at offset 0, so its length, stored low byte first, is also the offset
    // where it ends. at() throws on data that is too short instead of reading outside it.
    const std::size_t top_end = data.at(0) | data.at(1) << 8;
    const std::size_t start = FindUtf16(data, key) - 6;
    // A block's length counts from its own start. With a top block of 700 bytes and a block
    // starting at 500, the new length is 200, which stays inside the resource but overruns the
    // parent.
    PutU16(&data, start, static_cast<std::uint16_t>(top_end - start));
}

// The index counts characters, each two bytes wide. In "041104b0" index 6 is the b, so writing x
// there gives "041104x0". No length changes, so the name is the sole difference. The cast to an
// unsigned byte stops a negative char from being widened with its sign.
void ReplaceUtf16Char(std::vector<RES_RECORD>* r, const std::string& key, std::size_t index, char c)
{
    std::vector<std::uint8_t>& data = Record(r, RESOURCE_TYPE_VERSION, 1).data;
    PutU16(&data, FindUtf16(data, key) + 2 * index, static_cast<std::uint8_t>(c));
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<MUTATION>& Mutations()
{
    // Word positions for SetVersionField. Being constants passed by value, they can be used in the
    // lambdas below without a capture.
    constexpr std::size_t LENGTH = 0, VALUE_LENGTH = 1;
    // Offsets follow the binary layouts. In an icon group a 6-byte directory is followed by
    // 14-byte entries with the image id at byte 12, so the second image's id is at 6 + 14 + 12 =
    // 32. In the version resource, 6 bytes of fields and the 32-byte key "VS_VERSION_INFO" end at
    // 38, and alignment puts the fixed information at 40.
    static const std::vector<MUTATION> mutations = {
        {"leading entry has a type", [](auto* r) { PutU16(&(*r)[0].header, 10, 1); }, true, 0, 0,
         "resource image: does not begin with the empty entry"},
        {"header size below the minimum",
         [](auto* r) { PutU32(&Record(r, RESOURCE_TYPE_DIALOG, 102).header, 4, 8); }, true, 0, 0,
         "header size 8 is below the minimum of 32"},
        {"header size huge",
         [](auto* r) { PutU32(&Record(r, RESOURCE_TYPE_DIALOG, 102).header, 4, 0xFFFFFFF0); }, true,
         0, 0, "header runs past the end of the image"},
        {"data size huge",
         [](auto* r) { Record(r, RESOURCE_TYPE_DIALOG, 102).stated_data_size = 0xFFFFFFFF; }, true,
         0, 0, "(DIALOG 102): data of 4294967295 bytes runs past the end of the image"},
        {"extended dialog claims 65535 items",
         [](auto* r) { SetU16(r, RESOURCE_TYPE_DIALOG, 102, 16, 0xFFFF); }, false,
         RESOURCE_TYPE_DIALOG, 102, "DIALOG 102: claims 65535 items"},
        {"plain dialog claims 65535 items",
         [](auto* r) { SetU16(r, RESOURCE_TYPE_DIALOG, 100, 8, 0xFFFF); }, false,
         RESOURCE_TYPE_DIALOG, 100, "DIALOG 100: claims 65535 items"},
        {"last item's creation data huge",
         [](auto* r)
         {
             RES_RECORD& d = Record(r, RESOURCE_TYPE_DIALOG, 102);
             // An item ends with the length of its creation data. The last item has none, so that
             // length is the final word of the template.
             PutU16(&d.data, d.data.size() - 2, 0xFFFF);
         },
         false, RESOURCE_TYPE_DIALOG, 102, "DIALOG 102: item 3 runs past the end of its data"},
        {"extended dialog of version 2",
         [](auto* r) { SetU16(r, RESOURCE_TYPE_DIALOG, 102, 0, 2); }, false, RESOURCE_TYPE_DIALOG,
         102, "DIALOG 102: extended template of unknown version 2"},
        // Strings 96 to 100 are empty: string 101's length is the sixth word.
        {"string length huge", [](auto* r) { SetU16(r, RESOURCE_TYPE_STRING, 7, 10, 0xFFFF); },
         false, RESOURCE_TYPE_STRING, 7,
         "STRING 101 (STRINGTABLE block 7) runs past the end of its data"},
        {"icon group claims 65535 images",
         [](auto* r) { SetU16(r, RESOURCE_TYPE_GROUP_ICON, 128, 4, 0xFFFF); }, false,
         RESOURCE_TYPE_GROUP_ICON, 128, "ICON group 128: claims 65535 images"},
        {"icon group of cursors", [](auto* r) { SetU16(r, RESOURCE_TYPE_GROUP_ICON, 128, 2, 2); },
         false, RESOURCE_TYPE_GROUP_ICON, 128, "ICON group 128: directory of type 2"},
        {"icon group lists an image that is not there",
         [](auto* r) { SetU16(r, RESOURCE_TYPE_GROUP_ICON, 128, 6 + 14 + 12, 9); }, false,
         RESOURCE_TYPE_GROUP_ICON, 128, "ICON group 128: image 2 (RT_ICON 9) is missing"},
        {"icon group lists an image twice",
         [](auto* r) { SetU16(r, RESOURCE_TYPE_GROUP_ICON, 128, 6 + 14 + 12, 1); }, false,
         RESOURCE_TYPE_GROUP_ICON, 128, "ICON group 128: image 2 (RT_ICON 1) is listed twice"},
        {"icon image removed",
         [](auto* r)
         {
             // Takes the whole entry out and leaves the group as it was, so the group still lists
             // id 2. References to later records are invalid after this.
             std::erase_if(*r, [](const RES_RECORD& x)
                           { return x.type == RESOURCE_TYPE_ICON && x.name == 2; });
         },
         false, RESOURCE_TYPE_GROUP_ICON, 128, "ICON group 128: image 2 (RT_ICON 2) is missing"},
        {"icon group lists another size",
         [](auto* r) { Record(r, RESOURCE_TYPE_GROUP_ICON, 128).data[6] = 48; }, false,
         RESOURCE_TYPE_GROUP_ICON, 128,
         "image 1 (RT_ICON 1) is 32 × 32 pixels but the group lists 48 × 32"},
        {"icon width huge", [](auto* r) { SetU32(r, RESOURCE_TYPE_ICON, 1, 4, 0x7FFFFFFF); }, false,
         RESOURCE_TYPE_GROUP_ICON, 128,
         "image 1 (RT_ICON 1): 2147483647 × 64 is not the doubled size of an icon"},
        {"icon height negative", [](auto* r) { SetU32(r, RESOURCE_TYPE_ICON, 1, 8, 0xFFFFFFC0); },
         false, RESOURCE_TYPE_GROUP_ICON, 128,
         "image 1 (RT_ICON 1): 32 × -64 is not the doubled size"},
        {"icon header size huge", [](auto* r) { SetU32(r, RESOURCE_TYPE_ICON, 2, 0, 0xFFFFFFFF); },
         false, RESOURCE_TYPE_GROUP_ICON, 128, "image 2 (RT_ICON 2): header size 4294967295"},
        // A wrong header size moves the palette and the pixels, or leaves the header short of
        // its own fields: the image is rejected, not read from the wrong place.
        {"icon header size of a BITMAPCOREHEADER",
         [](auto* r) { SetU32(r, RESOURCE_TYPE_ICON, 1, 0, 12); }, false, RESOURCE_TYPE_GROUP_ICON,
         128, "image 1 (RT_ICON 1): header size 12 is not that of a BITMAPINFOHEADER"},
        {"icon header size one short", [](auto* r) { SetU32(r, RESOURCE_TYPE_ICON, 1, 0, 39); },
         false, RESOURCE_TYPE_GROUP_ICON, 128,
         "image 1 (RT_ICON 1): header size 39 is not that of a BITMAPINFOHEADER"},
        {"icon header size four long", [](auto* r) { SetU32(r, RESOURCE_TYPE_ICON, 1, 0, 44); },
         false, RESOURCE_TYPE_GROUP_ICON, 128,
         "image 1 (RT_ICON 1): pixels run past the end of its data"},
        {"icon of 5 bits per pixel", [](auto* r) { SetU16(r, RESOURCE_TYPE_ICON, 1, 14, 5); },
         false, RESOURCE_TYPE_GROUP_ICON, 128, "image 1 (RT_ICON 1): has 5 bits per pixel"},
        {"icon compressed", [](auto* r) { SetU32(r, RESOURCE_TYPE_ICON, 1, 16, 2); }, false,
         RESOURCE_TYPE_GROUP_ICON, 128, "image 1 (RT_ICON 1): is compressed (method 2)"},
        {"icon palette huge", [](auto* r) { SetU32(r, RESOURCE_TYPE_ICON, 1, 32, 0xFFFFFFFF); },
         false, RESOURCE_TYPE_GROUP_ICON, 128,
         "palette of 4294967295 colours is too large for 4-bit pixels"},
        // A shorter palette moves the pixels, which then index past its end.
        {"icon palette too short for its pixels",
         [](auto* r) { SetU32(r, RESOURCE_TYPE_ICON, 1, 32, 4); }, false, RESOURCE_TYPE_GROUP_ICON,
         128, "of a palette of 4"},
        {"icon stored as PNG",
         [](auto* r)
         {
             const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
             // Overwrites the first eight bytes and keeps the size, so the signature alone must be
             // enough to recognise a PNG. The data has to be at least that long.
             std::copy(std::begin(png), std::end(png),
                       Record(r, RESOURCE_TYPE_ICON, 2).data.begin());
         },
         false, RESOURCE_TYPE_GROUP_ICON, 128, "image 2 (RT_ICON 2) is a PNG image"},
        {"version length huge", [](auto* r) { SetU16(r, RESOURCE_TYPE_VERSION, 1, 0, 0xFFFF); },
         false, RESOURCE_TYPE_VERSION, 1,
         "VERSIONINFO 1: block \"VS_VERSION_INFO\" has length 65535"},
        {"fixed information length huge",
         [](auto* r) { SetU16(r, RESOURCE_TYPE_VERSION, 1, 2, 0xFFFF); }, false,
         RESOURCE_TYPE_VERSION, 1,
         "block \"VS_VERSION_INFO\": value runs past the end of the block"},
        {"fixed information signature",
         [](auto* r) { SetU32(r, RESOURCE_TYPE_VERSION, 1, 40, 0x12345678); }, false,
         RESOURCE_TYPE_VERSION, 1,
         "VERSIONINFO 1: fixed file information has signature 0x12345678"},
        {"top block renamed", [](auto* r) { ReplaceUtf16Char(r, "VS_VERSION_INFO", 0, 'W'); },
         false, RESOURCE_TYPE_VERSION, 1, "VERSIONINFO 1: top block is \"WS_VERSION_INFO\""},
        {"string file information length huge",
         [](auto* r) { SetVersionField(r, "StringFileInfo", LENGTH, 0xFFFF); }, false,
         RESOURCE_TYPE_VERSION, 1, "block \"StringFileInfo\" has length 65535"},
        {"string value length huge",
         [](auto* r) { SetVersionField(r, "ProductName", VALUE_LENGTH, 0x7FFF); }, false,
         RESOURCE_TYPE_VERSION, 1, "block \"ProductName\": value runs past the end of the block"},
        // Read on into the next block, the table would gain its parent's sibling as a string.
        {"string table longer than its parent", [](auto* r) { StretchVersionBlock(r, "041104b0"); },
         false, RESOURCE_TYPE_VERSION, 1, "VERSIONINFO 1: block \"041104b0\" has length"},
        {"last string longer than its table",
         [](auto* r) { StretchVersionBlock(r, "ProductVersion"); }, false, RESOURCE_TYPE_VERSION, 1,
         "VERSIONINFO 1: block \"ProductVersion\" has length"},
        {"string table not named by language and code page",
         [](auto* r) { ReplaceUtf16Char(r, "041104b0", 6, 'x'); }, false, RESOURCE_TYPE_VERSION, 1,
         "string table \"041104x0\" is not named by language and code page"},
        {"translation of 3 bytes",
         [](auto* r) { SetVersionField(r, "Translation", VALUE_LENGTH, 3); }, false,
         RESOURCE_TYPE_VERSION, 1, "translation of 3 bytes"},
    };
    return mutations;
}

TEST(DamagedResources, MutationsAreReportedByName)
{
    const std::vector<RES_RECORD> records = SplitRes(ProgramImage());
    for (const MUTATION& mutation : Mutations())
    {
        SCOPED_TRACE(mutation.what);
        // A fresh copy for each mutation keeps one case's damage out of the next.
        std::vector<RES_RECORD> damaged = records;
        mutation.apply(&damaged);
        const std::vector<std::uint8_t> image = JoinRes(damaged);
        CResourceSet set;
        std::string error;
        const bool parsed = set.Parse(image, &error);
        if (mutation.container)
        {
            EXPECT_FALSE(parsed);
            EXPECT_TRUE(Contains(error, mutation.message)) << error;
            continue;
        }
        // Damage inside a resource's data must not stop Parse, which leaves the decoding to
        // CheckAll and the loaders.
        ASSERT_TRUE(parsed) << error;
        EXPECT_FALSE(set.CheckAll(&error));
        EXPECT_TRUE(Contains(error, mutation.message)) << error;
        // Without this, the message left by CheckAll could satisfy the check that follows Load.
        error.clear();
        EXPECT_EQ(Load(set, mutation.type, mutation.name, &error), std::optional<bool>(false));
        EXPECT_TRUE(Contains(error, mutation.message)) << error;
    }
}

// Every byte changed in turn, a cheap stand-in for fuzzing: whatever comes out, a failure
// names what failed, and a set that passes CheckAll loads whatever it still holds. All bits
// flipped makes sizes huge; the lowest one makes them off by one.
TEST(DamagedResources, EveryByteChanged)
{
    const std::vector<std::uint8_t> original = ProgramImage();
    // Taken from the undamaged image: these are the types and names to ask for, whatever the
    // changed image now holds.
    const std::vector<RES_RECORD> records = SplitRes(original);
    const char* const prefixes[] = {"resource image: ", "DIALOG ", "STRING", "ICON group ",
                                    "VERSIONINFO"};
    const auto named = [&](const std::string& error)
    {
        // Searching backwards from position 0 can match only at the very start, so a prefix
        // further inside the message does not count.
        for (const char* prefix : prefixes)
            if (error.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    for (std::size_t at = 0; at < original.size(); ++at)
    {
        // In a 32-bit size of 32, the low byte becomes 33 with 0x01, while flipping the zero top
        // byte with 0xFF adds 4278190080.
        for (std::uint8_t flip : {0xFF, 0x01})
        {
            std::vector<std::uint8_t> image = original;
            image[at] ^= flip;
            CResourceSet set;
            std::string error;
            if (!set.Parse(image, &error))
            {
                ASSERT_TRUE(named(error)) << at << ": " << error;
                continue;
            }
            // Either result is acceptable, since some changes, such as another letter in a
            // caption, leave a valid resource. It is kept to decide what the loads below may do.
            const bool checked = set.CheckAll(&error);
            if (!checked)
            {
                ASSERT_TRUE(named(error)) << at << ": " << error;
            }
            // Runs even after CheckAll failed, so that the loaders also meet data already known to
            // be damaged.
            for (std::size_t i = 1; i < records.size(); ++i)
            {
                // An old message would pass the prefix check and hide a failed load that gave no
                // message of its own.
                error.clear();
                const std::optional<bool> loaded =
                    Load(set, records[i].type, records[i].name, &error);
                if (!loaded.has_value() || *loaded)
                    continue;
                ASSERT_TRUE(named(error)) << at << ": " << error;
                // What CheckAll passed decodes; a changed name or type is not found.
                if (checked)
                {
                    // Changing the low bit of name 102 gives 103, for example: the image is still
                    // valid, but asking for 102 finds nothing. Another message here would mean
                    // that CheckAll missed damage a loader stumbles over.
                    ASSERT_TRUE(Contains(error, "not found")) << at << ": " << error;
                }
            }
        }
    }
}

} // namespace
