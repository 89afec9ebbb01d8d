#!/usr/bin/env python3
"""Prints the target and the working folder of a Windows shortcut (.lnk), one a line.

    shell-link.py SHORTCUT

The target is the local path of the link's LinkInfo; the working folder its WORKING_DIR string.
A field the shortcut does not hold prints as an empty line.
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR = 1, 2, 4, 8, 16
IS_UNICODE = 0x80


def c_string(data, offset, unicode):
    if unicode:
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le")
    return data[offset:data.index(b"\0", offset)].decode("mbcs" if sys.platform == "win32" else "cp932")


def fields(data):
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 76:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    offset = 76
    if flags & HAS_ID_LIST:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, offset)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if header >= 0x24:
                base_unicode = struct.unpack_from("<I", data, offset + 28)[0]
                target = c_string(data, offset + base_unicode, True)
            else:
                target = c_string(data, offset + base, False) + c_string(data, offset + suffix, False)
        offset += size
    unicode = bool(flags & IS_UNICODE)
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
        if flags & flag:
            count = struct.unpack_from("<H", data, offset)[0]
            width = 2 if unicode else 1
            raw = data[offset + 2:offset + 2 + count * width]
            # Wine counts a terminating NUL that the format does not have.
            strings[flag] = raw.decode("utf-16-le" if unicode else "cp932").rstrip("\0")
            offset += 2 + count * width
    return target, strings.get(HAS_WORKING_DIR, "")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: shell-link.py SHORTCUT")
    try:
        with open(sys.argv[1], "rb") as file:
            target, working_dir = fields(file.read())
    except (OSError, ValueError, struct.error) as error:
        sys.exit(f"shell-link.py: {sys.argv[1]}: {error}")
    print(target)
    print(working_dir)


if __name__ == "__main__":
    main()
