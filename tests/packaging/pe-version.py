#!/usr/bin/env python3
"""Prints a Windows program's version as its version resource holds it, in two forms:

    pe-version.py PROGRAM
    1.1.0 1,1,0,0

first the FileVersion string, then the four numbers of the fixed file version.
"""
import re
import struct
import sys

FIXED_SIGNATURE = struct.pack("<I", 0xFEEF04BD)


def version(data):
    fixed = data.find(FIXED_SIGNATURE)
    if fixed < 0:
        raise ValueError("no version resource")
    high, low = struct.unpack_from("<II", data, fixed + 8)
    numbers = f"{high >> 16},{high & 0xFFFF},{low >> 16},{low & 0xFFFF}"
    # The string table that follows: a key, padding to 32 bits, then its value, both UTF-16.
    text = data[fixed:fixed + 4096].decode("utf-16-le", errors="replace")
    found = re.search("FileVersion\0+([^\0]*)\0", text)
    if not found:
        raise ValueError("no FileVersion string")
    return found.group(1), numbers


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: pe-version.py PROGRAM")
    try:
        with open(sys.argv[1], "rb") as file:
            text, numbers = version(file.read())
    except (OSError, ValueError) as error:
        sys.exit(f"pe-version.py: {sys.argv[1]}: {error}")
    print(text, numbers)


if __name__ == "__main__":
    main()
