#!/usr/bin/python3
"""The face the page shows its texts in where the system has no Japanese font of its own.

    SubsetFont.py FONT COPYRIGHT OUT_FONT OUT_LICENCE OUT_CHARACTERS TEXT_FILE...

Cuts FONT (IPA Gothic) down to every character that the TEXT_FILEs hold, renames it as its
licence asks of a derived font (no name of the original in it), and writes it as WOFF2 to
OUT_FONT; writes the licence, taken from the package's COPYRIGHT file, with what was done and how
to put the original back, to OUT_LICENCE; and the characters the written font holds, read back
from it, as a JSON list of code points to OUT_CHARACTERS.
"""

import json
import sys
import unicodedata
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Poramina Gothic"
POSTSCRIPT_NAME = "PoraminaGothic-Regular"


def characters_of(files):
    """Every character of the files but the control characters: a text cannot be missed."""
    text = "".join(Path(f).read_text(encoding="utf-8") for f in files)
    return sorted({c for c in text if unicodedata.category(c) != "Cc"})


def rename(font):
    version = font["name"].getDebugName(5) or ""
    names = {1: FAMILY, 2: "Regular", 3: f"{FAMILY} {version}", 4: FAMILY, 6: POSTSCRIPT_NAME}
    table = font["name"]
    for record in list(table.names):
        if record.nameID in names:
            table.setName(names[record.nameID], record.nameID, record.platformID,
                          record.platEncID, record.langID)
        elif record.nameID in (16, 17):
            table.removeNames(nameID=record.nameID)


def write_subset(source, characters, output):
    options = subset.Options()
    options.flavor = "woff2"
    # The copyright, the names, the version, the trademark and the licence with its address, in
    # English only: the Japanese names are the original's.
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 7, 13, 14]
    options.name_languages = [0x409]
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(characters))
    subsetter.subset(font)
    original_version = font["name"].getDebugName(5)
    rename(font)
    subset.save_font(font, output, options)
    return original_version


def licence_paragraph(copyright_file):
    """The text of the IPA-1 licence paragraph of a Debian copyright file."""
    lines = Path(copyright_file).read_text(encoding="utf-8").splitlines()
    # The licence's own paragraph, not the line that names it for the fonts' files.
    start = next(i for i, line in enumerate(lines)
                 if line == "License: IPA-1" and (i == 0 or not lines[i - 1].strip())) + 1
    text = []
    for line in lines[start:]:
        if not line.startswith(" "):
            break
        text.append("" if line.strip() == "." else line[1:])
    return "\n".join(text).strip() + "\n"


def write_licence(copyright_file, font_name, original_version, output):
    header = f"""{font_name}

The font in which this site shows its texts where the system has no Japanese font of its own:
a derived program of IPA Gothic (ipag.ttf, {original_version}), made from it by keeping only the
characters that the site shows and by renaming it "{FAMILY}", as the licence below asks of a
derived program. It is licensed under the same licence, the IPA Font License Agreement v1.0,
whose text follows.

To use the original program in its place, install IPA Gothic on the system (from
https://moji.or.jp/ipafont/, or on Debian the package fonts-ipafont-gothic): the page then shows
its texts in the system's font and leaves this one unused.

"""
    Path(output).write_text(header + licence_paragraph(copyright_file), encoding="utf-8")


def main(argv):
    if len(argv) < 7:
        sys.exit(__doc__)
    source, copyright_file, out_font, out_licence, out_characters = argv[1:6]
    characters = characters_of(argv[6:])
    original_version = write_subset(source, characters, out_font)
    write_licence(copyright_file, Path(out_font).name, original_version, out_licence)
    held = sorted(TTFont(out_font).getBestCmap())
    Path(out_characters).write_text(json.dumps(held) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv)
