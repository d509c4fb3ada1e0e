# SPDX-License-Identifier: MIT
# Prints what a Windows shortcut (.lnk) starts: target=, workdir=, arguments= and icon= lines,
# read from the file's own format, so that scripts/windows checks the Start-menu entry as the
# installer wrote it.
import struct
import sys

data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x1:  # a list of shell item IDs
    at += 2 + struct.unpack_from("<H", data, at)[0]
fields = {"target": ""}
if flags & 0x2:  # where the target is, with its local path
    size, _, info_flags, _, base = struct.unpack_from("<IIIII", data, at)
    if info_flags & 0x1:
        end = data.index(b"\0", at + base)
        fields["target"] = data[at + base:end].decode("latin-1")
    at += size
for name, bit in (("name", 0x4), ("relative", 0x8), ("workdir", 0x10), ("arguments", 0x20),
                  ("icon", 0x40)):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        at += 2
        if flags & 0x80:  # UTF-16 strings
            value = data[at:at + 2 * count].decode("utf-16-le")
            at += 2 * count
        else:
            value = data[at:at + count].decode("latin-1")
            at += count
        fields[name] = value.rstrip("\0 ")
for name in ("target", "workdir", "arguments", "icon"):
    print("%s=%s" % (name, fields.get(name, "")))
