// Reads dialog templates, strings, icons and the version block from the compiled resources.
#pragma once

#include "ui/resources/icon_image.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Resource types by their ordinals in the image: those the reader reads (RT_ICON, RT_DIALOG,
// RT_STRING, RT_GROUP_ICON, RT_VERSION in a resource script).
constexpr std::uint16_t RESOURCE_TYPE_ICON = 3;
constexpr std::uint16_t RESOURCE_TYPE_DIALOG = 5;
constexpr std::uint16_t RESOURCE_TYPE_STRING = 6;
constexpr std::uint16_t RESOURCE_TYPE_GROUP_ICON = 14;
constexpr std::uint16_t RESOURCE_TYPE_VERSION = 16;

// Window class of a dialog control: a predefined class by its atom, or a named class.
enum : std::uint16_t
{
    CONTROL_CLASS_BUTTON = 0x0080,
    CONTROL_CLASS_EDIT = 0x0081,
    CONTROL_CLASS_STATIC = 0x0082,
    CONTROL_CLASS_LISTBOX = 0x0083,
    CONTROL_CLASS_SCROLLBAR = 0x0084,
    CONTROL_CLASS_COMBOBOX = 0x0085,
};

// A resource named either by number or by string, as in the resource script.
struct RESOURCE_NAME
{
    bool is_ordinal = true;
    std::uint16_t ordinal = 0;
    std::string text; // UTF-8, when !is_ordinal
};

struct DIALOG_ITEM
{
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    int id = 0;                       // -1 for controls that are never addressed
    RESOURCE_NAME window_class;       // ordinal: CONTROL_CLASS_...
    RESOURCE_NAME title;       // text, or an ordinal naming a resource (an icon control's icon)
    std::uint32_t help_id = 0; // extended templates only
    std::vector<std::uint8_t> creation_data;
};

struct DIALOG_TEMPLATE
{
    bool extended = false;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units; cx × cy is the client area
    std::string caption;              // UTF-8
    int point_size = 0;               // with DS_SETFONT
    int weight = 0;                   // weight, italic and charset: extended templates only
    bool italic = false;
    int charset = 0;
    std::string font_face; // UTF-8
    std::vector<DIALOG_ITEM> items;
    std::uint32_t help_id = 0;  // extended templates only
    RESOURCE_NAME menu;         // empty text: none
    RESOURCE_NAME window_class; // empty text: the dialog manager's own class
    std::uint16_t language = 0; // the resource's, as the LANGUAGE statement gave it
};

struct VERSION_STRING_TABLE
{
    std::uint16_t language = 0;
    std::uint16_t code_page = 0;
    std::vector<std::pair<std::string, std::string>> strings; // key, value (UTF-8), in file order
};

struct VERSION_INFO
{
    std::uint16_t file_version[4] = {};
    std::uint16_t product_version[4] = {};
    std::uint32_t file_flags_mask = 0;
    std::uint32_t file_flags = 0;
    std::uint32_t file_os = 0;
    std::uint32_t file_type = 0;
    std::uint32_t file_subtype = 0;
    std::vector<VERSION_STRING_TABLE> string_tables;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations; // language, code page
};

// The resources of one compiled resource image (.res format). Parse checks the whole
// container; each Load function decodes one resource and, on failure, returns false with
// a message that names the resource (e.g. "DIALOG 102: item 3 runs past the end").
// The set refers into the image, which must outlive it.
class CResourceSet
{
public:
    bool Parse(std::span<const std::uint8_t> image, std::string* error);

    bool LoadDialog(int id, DIALOG_TEMPLATE* out, std::string* error) const;
    bool LoadString(int id, std::string* out, std::string* error) const; // UTF-8; absent → false
    bool LoadIconGroup(int id, ICON_GROUP* out, std::string* error) const;
    bool LoadVersion(VERSION_INFO* out, std::string* error) const;
    // Decodes every dialog, string block, icon group and version resource of the image, so
    // that a damaged one stops the program at start rather than when it is first used.
    bool CheckAll(std::string* error) const;

private:
    struct ENTRY
    {
        RESOURCE_NAME type;
        RESOURCE_NAME name;
        std::uint16_t language = 0;
        std::span<const std::uint8_t> data;
    };
    const ENTRY* Find(std::uint16_t type, int id) const;

    std::vector<ENTRY> m_entries;
};
