#!/usr/bin/env python3
"""Builds skill package fixtures for the tests, so no archive is checked in.

make_skill_package.py OUT < SPEC, or make_skill_package.py < {"packages": {OUT: SPEC, ...}}
to write several at once, where SPEC is JSON:
  {"entries": [[name, text], ...]}           one deflated entry each, names stored as given
  {"entries": [[name, {"bytes_hex": "..."}]]} an entry with raw (possibly invalid UTF-8) bytes
  {"inflating": N, "declared": D}            SKILL.md inflating to N MiB of front matter and
                                             zeros; its headers claim D bytes when D is given
"""
import json
import struct
import sys
import zipfile
import zlib


def write_entries(out, entries):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, content in entries:
            data = bytes.fromhex(content["bytes_hex"]) if isinstance(content, dict) else content.encode()
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)


def write_inflating(out, mebibytes, declared):
    # The deflate stream is built from one fully flushed block of zeros repeated, so a
    # package that inflates to hundreds of MiB is written in milliseconds.
    head = b"---\nname: Inflating\n---\n"
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    stream = [compressor.compress(head), compressor.flush(zlib.Z_FULL_FLUSH)]
    zeros = bytes(1 << 20)
    block = zlib.compressobj(9, zlib.DEFLATED, -15)
    repeated = block.compress(zeros) + block.flush(zlib.Z_FULL_FLUSH)
    stream += [repeated] * mebibytes
    stream.append(b"\x03\x00")  # a final, empty fixed block
    data = b"".join(stream)
    # The checksum is left at 0: computing it would cost more than the rest, and a reader must
    # refuse such an entry long before it reaches the end where the checksum is compared.
    crc = 0
    size = len(head) + mebibytes * (1 << 20)
    if declared is not None:
        size = declared
    name = b"SKILL.md"
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, crc, len(data), size, len(name), 0)
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, crc, len(data),
                          size, len(name), 0, 0, 0, 0, 0, 0)
    with open(out, "wb") as f:
        f.write(local + name + data)
        offset = f.tell()
        f.write(central + name)
        f.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central) + len(name), offset, 0))


def write_package(out, spec):
    if "inflating" in spec:
        write_inflating(out, spec["inflating"], spec.get("declared"))
    else:
        write_entries(out, spec["entries"])


def main():
    spec = json.load(sys.stdin)
    if len(sys.argv) > 1:
        write_package(sys.argv[1], spec)
    else:
        for out, package in spec["packages"].items():
            write_package(out, package)


main()
