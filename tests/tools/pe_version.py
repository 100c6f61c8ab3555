#!/usr/bin/env python3
"""Reads a Windows program's version resource (VS_VERSIONINFO) and its PE
header's time stamp, straight from the file's bytes.

    pe_version.py PROGRAM.exe      prints the fixed version and every string

As a module: version_info(data) -> (numbers, {name: text}); pe_time_stamp(data).
"""
import struct
import sys

RT_VERSION = 16


class PeError(Exception):
    pass


def _headers(data):
    if data[:2] != b"MZ":
        raise PeError("not a Windows program (no MZ header)")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    sections, time_stamp = struct.unpack_from("<HI", data, pe + 6)
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    table = optional + optional_size
    section_list = [struct.unpack_from("<8sIIII", data, table + 40 * i) for i in range(sections)]
    return time_stamp, directories, section_list


def pe_time_stamp(data):
    return _headers(data)[0]


def _offset(sections, rva):
    for _, virtual_size, address, raw_size, raw in sections:
        if address <= rva < address + max(virtual_size, raw_size):
            return raw + rva - address
    raise PeError(f"address {rva:#x} lies in no section")


def _resource(data, type_id):
    _, directories, sections = _headers(data)
    rva, size = struct.unpack_from("<II", data, directories + 2 * 8)
    if not rva or not size:
        raise PeError("no resources")
    base = _offset(sections, rva)

    def entries(at):
        named, numbered = struct.unpack_from("<HH", data, at + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, at + 16 + 8 * i)
            yield name, target

    for name, target in entries(base):
        if name == type_id and target & 0x80000000:
            level = base + (target & 0x7FFFFFFF)
            while True:  # the first name, then its first language
                _, target = next(entries(level))
                if not target & 0x80000000:
                    break
                level = base + (target & 0x7FFFFFFF)
            data_rva, data_size = struct.unpack_from("<II", data, base + target)
            at = _offset(sections, data_rva)
            return data[at:at + data_size]
    raise PeError(f"no resource of type {type_id}")


def _align(n):
    return (n + 3) & ~3


def _block(data, at):
    """One node of the version tree: (key, value bytes, is text, children, end)."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = _align(key_end + 2)
    value_size = value_length * 2 if is_text else value_length
    value = data[value_at:value_at + value_size]
    children = []
    child = _align(value_at + value_size)
    while child < end:
        node = _block(data, child)
        children.append(node)
        child = _align(node[4])
    return key, value, is_text, children, end


def version_info(data):
    """The fixed file version as four numbers and every StringFileInfo string."""
    resource = _resource(data, RT_VERSION)
    key, value, _, children, _ = _block(resource, 0)
    if key != "VS_VERSION_INFO":
        raise PeError(f"the version resource starts with {key!r}")
    signature, _, ms, ls = struct.unpack_from("<IIII", value, 0)
    if signature != 0xFEEF04BD:
        raise PeError("no VS_FIXEDFILEINFO")
    numbers = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for child_key, _, _, tables, _ in children:
        if child_key != "StringFileInfo":
            continue
        for _, _, _, entries, _ in tables:
            for name, text, _, _, _ in entries:
                strings[name] = text.decode("utf-16-le").rstrip("\0")
    return numbers, strings


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    numbers, strings = version_info(data)
    print("FILEVERSION", ".".join(map(str, numbers)))
    print("PE time stamp", pe_time_stamp(data))
    for name, text in strings.items():
        print(f"{name}: {text}")


if __name__ == "__main__":
    main()
