#!/usr/bin/python3
"""Makes the web page's dialog font: IPA P Gothic subset to the dialogs' texts, renamed.

Writes into OUT_DIR the WOFF2, fonts.css, the font's licence and a notice, and into METRICS
the figures the web port lays dialogs out from. The same inputs give the same bytes: nothing
here reads the clock, and the font keeps its source's dates.
"""
import argparse
import os
import re
import sys
import textwrap

from fontTools import subset
from fontTools.ttLib import TTFont

ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"

# The names the source font goes by (its family, full and PostScript names in English and
# Japanese, and its file's). Its licence forbids any of them, or a name containing one, as
# the program, font or file name of a font made from it.
SOURCE_NAMES = ("IPAPGothic", "IPA Pゴシック", "IPA P Gothic", "ipagp")

# Statements of a dialog template whose first argument is the text they show.
TEXT_CONTROLS = ("LTEXT", "RTEXT", "CTEXT", "PUSHBUTTON", "DEFPUSHBUTTON", "GROUPBOX",
                 "CHECKBOX", "AUTOCHECKBOX", "RADIOBUTTON", "AUTORADIOBUTTON", "STATE3",
                 "AUTO3STATE", "PUSHBOX")
RC_STRING = r'"((?:[^"]|"")*)"'


def names_source(name):
    """Whether `name` contains a name of the source font, in any case or spacing."""
    folded = name.replace(" ", "").lower()
    return any(n.replace(" ", "").lower() in folded for n in SOURCE_NAMES)


def rc_string(literal):
    return literal.replace('""', '"').replace("\\t", "\t")


def without_comment(line):
    """The line without a // comment, which may not start inside a string."""
    inside = False
    for i, c in enumerate(line):
        if c == '"':
            inside = not inside
        elif not inside and line.startswith("//", i):
            return line[:i]
    return line


def shown_text(text, no_prefix=False):
    """The characters a menu or control shows: '&' marks the next letter as the mnemonic,
    which is underlined rather than drawn, and "&&" stands for one '&'."""
    if no_prefix:
        return text
    return re.sub(r"&(.?)", lambda m: m.group(1), text)


def resource_texts(rc_path):
    """The texts of the script's dialogs (captions and controls) and of its string table,
    which the program shows in dialogs and menus. File names, font faces and the version
    block are none of them."""
    texts = []
    block = None  # "DIALOG" or "STRINGTABLE" while inside one
    depth = 0
    with open(rc_path, encoding="utf-8") as rc:
        for raw in rc:
            line = without_comment(raw).strip()
            words = line.split()
            if not words:
                continue
            if block is None:
                if len(words) >= 2 and words[1] in ("DIALOG", "DIALOGEX"):
                    block = "DIALOG"
                elif words[0] == "STRINGTABLE":
                    block = "STRINGTABLE"
                continue
            if words[0] in ("BEGIN", "{"):
                depth += 1
                continue
            if words[0] in ("END", "}"):
                depth -= 1
                if depth == 0:
                    block = None
                continue
            if block == "DIALOG" and depth == 0 and words[0] == "CAPTION":
                texts.extend(rc_string(s) for s in re.findall(RC_STRING, line)[:1])
            elif block == "DIALOG" and depth > 0:
                keyword = words[0]
                rest = line[len(keyword):].lstrip()
                first = re.match(RC_STRING, rest)
                # CONTROL names its window class after the text; an icon's is an id.
                if first and (keyword in TEXT_CONTROLS or keyword == "CONTROL"):
                    texts.append(shown_text(rc_string(first.group(1)), "SS_NOPREFIX" in line))
            elif block == "STRINGTABLE" and depth > 0:
                texts.extend(shown_text(rc_string(s)) for s in re.findall(RC_STRING, line))
    return texts


def framework_menu_texts(source_paths):
    """The window menu's items, which the framework appends itself."""
    texts = []
    for path in source_paths:
        with open(path, encoding="utf-8") as source:
            for literal in re.findall(r'AppendMenu\([^;]*?"((?:[^"\\]|\\.)*)"', source.read()):
                texts.append(shown_text(literal))
    return texts


def licence_text(copyright_path):
    """The IPA Font License Agreement as Debian's copyright file carries it (Japanese, then
    English): the stand-alone License paragraph, unfolded from its continuation lines."""
    with open(copyright_path, encoding="utf-8") as copyright_file:
        paragraphs = copyright_file.read().split("\n\n")
    for paragraph in paragraphs:
        first, _, body = paragraph.strip("\n").partition("\n")
        if first.strip() == "License: IPA-1" and body:
            lines = ["" if line.strip() == "." else line[1:] for line in body.split("\n")]
            return "\n".join(lines).rstrip() + "\n"
    sys.exit(f"make_web_font: no IPA-1 licence text in {copyright_path}")


def rename(font, family, postscript, version_note):
    """Gives the font its own names in every record that names it (the subset keeps no
    typographic or variation names)."""
    name = font["name"]
    version = name.getDebugName(5) or ""
    values = {
        1: family,
        3: f"{postscript};{version}",
        4: family,
        5: f"{version}; {version_note}",
        6: postscript,
    }
    for record in name.names:
        if record.nameID in values:
            record.string = values[record.nameID]
    for record in name.names:
        text = record.toUnicode()
        if record.nameID in values and names_source(text):
            sys.exit(f"make_web_font: name {record.nameID} still names the source: {text}")


def metrics_source(font, family):
    """What the web port needs to measure the font as the Linux build does, from the whole
    font: the subset lacks letters the dialogs do not use."""
    units = font["head"].unitsPerEm
    os2 = font["OS/2"]
    cmap = font.getBestCmap()
    advances = [font["hmtx"][cmap[ord(c)]][0] for c in ALPHABET]
    # The web port takes the Windows height as the GTK port does, which keeps the typographic
    # one instead where the Windows metrics reach a quarter past it.
    typographic = font["hhea"].ascent - font["hhea"].descent
    if 4 * (os2.usWinAscent + os2.usWinDescent) > 5 * typographic:
        sys.exit("make_web_font: the font's Windows height is not its dialog height on Linux")
    rows = ",\n    ".join(", ".join(str(a) for a in advances[i:i + 13]) for i in range(0, 52, 13))
    return f"""// Generated by ui/web/fonts/make_web_font.py from the dialog font: do not edit.
const char WEB_DIALOG_FONT_FAMILY[] = "{family}";

namespace
{{
constexpr int UNITS_PER_EM = {units};
constexpr int WIN_ASCENT = {os2.usWinAscent};
constexpr int WIN_DESCENT = {os2.usWinDescent};
// The advance widths of "{ALPHABET[:3]}…{ALPHABET[-3:]}", in font units.
constexpr int ALPHABET_ADVANCES[{len(advances)}] = {{
    {rows},
}};
}} // namespace
"""


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", required=True, help="the source font (ipagp.ttf)")
    parser.add_argument("--copyright", required=True, help="Debian's copyright file for it")
    parser.add_argument("--rc", required=True, help="the program's resource script")
    parser.add_argument("--menu-source", action="append", default=[],
                        help="a framework source that appends window menu items")
    parser.add_argument("--extra-text", default="", help="further texts the page shows")
    parser.add_argument("--family", required=True)
    parser.add_argument("--file-stem", required=True)
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--metrics", required=True)
    args = parser.parse_args()

    for given in (args.family, args.file_stem):
        if names_source(given):
            sys.exit(f"make_web_font: '{given}' contains the source font's name")
    texts = resource_texts(args.rc) + framework_menu_texts(args.menu_source) + [args.extra_text]
    characters = sorted({c for t in texts for c in t if c.isprintable()})
    if not characters:
        sys.exit(f"make_web_font: no dialog texts found in {args.rc}")

    source = TTFont(args.font, recalcTimestamp=False, lazy=False)
    metrics = metrics_source(source, args.family)
    source_version = source["name"].getDebugName(5)
    source_copyright = source["name"].getDebugName(0)

    options = subset.Options()
    options.flavor = "woff2"
    # Dialogs are written horizontally: their vertical forms and metrics go.
    vertical = {"vert", "vkna", "vkrt", "vrt2", "vrtr", "valt", "vhal", "vpal"}
    options.layout_features = [f for f in options.layout_features if f not in vertical]
    options.drop_tables += ["vhea", "vmtx"]
    # The licence's description and address (name records 13 and 14) travel with the font.
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in characters])
    subsetter.subset(source)
    rename(source, args.family, args.family.replace(" ", "") + "-Regular",
           "subset of the source font for quorle's dialogs")

    for directory in (args.out_dir, os.path.dirname(os.path.abspath(args.metrics))):
        os.makedirs(directory, exist_ok=True)
    font_file = args.file_stem + ".woff2"
    subset.save_font(source, os.path.join(args.out_dir, font_file), options)
    write(os.path.join(args.out_dir, "fonts.css"),
          "/* quorle's dialog font (NOTICE.txt). block: text waits for it rather than being\n"
          "   drawn in another font and laid out again. */\n"
          "@font-face {\n"
          f'  font-family: "{args.family}";\n'
          f'  src: url("{font_file}") format("woff2");\n'
          "  font-display: block;\n"
          "}\n")
    write(os.path.join(args.out_dir, "IPA_Font_License_Agreement_v1.0.txt"),
          licence_text(args.copyright))
    write(os.path.join(args.out_dir, "NOTICE.txt"),
          notice(args.family, font_file, source_version, source_copyright,
                 source["maxp"].numGlyphs))
    write(args.metrics, metrics)


def notice(family, font_file, source_version, source_copyright, glyphs):
    return f"""{font_file}: the font of quorle's dialogs on this page

"{family}" is a Derived Program of IPA P Gothic (ipagp.ttf, {source_version}), under the
IPA Font License Agreement v1.0, whose text is in IPA_Font_License_Agreement_v1.0.txt beside
this file. It is licensed to you under the terms of that Agreement.

The source font's copyright notice, which the font keeps:
{textwrap.fill(source_copyright, 92, initial_indent="  ", subsequent_indent="  ")}

It holds only the glyphs of the texts of quorle's dialogs, window menu and string table
({glyphs} glyphs), without the vertical forms, and is renamed as the Agreement asks. It was
made with fontTools' subsetter from the copy of IPA P Gothic in Debian's fonts-ipafont-gothic
package by ui/web/fonts/make_web_font.py in quorle's sources; no other file was made in the
course.

The original program: IPA P Gothic (ipagp.ttf) as released under the Agreement, from
https://moji.or.jp/ipafont/ or Debian's fonts-ipafont-gothic package. To replace this font
with it, put ipagp.ttf beside fonts.css and change the src line there to
  src: url("ipagp.ttf") format("truetype");
keeping the font-family name, which the page asks for.

THE LICENSED PROGRAM AND ANY DERIVED PROGRAM ARE PROVIDED "AS IS", WITHOUT ANY WARRANTY;
see Article 3 of the Agreement.
"""


if __name__ == "__main__":
    main()
