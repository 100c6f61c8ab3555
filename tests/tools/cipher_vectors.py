#!/usr/bin/env python3
"""Independent model of the configuration value cipher, kept apart from the
editor's so that a fault there cannot hide itself. It computes the
known-answer vectors of tests/unit/tst_valuecipher.cpp for the default key,
and the e2e runs and screenshot script encipher their fixtures with it (and
decipher what the editor saved)."""
import sys

KEY = "G7NGGGZM1SBTHW6IQ3EV4P2QX28WJQ3T50LL6UHU9UYAO50V764FN8CUWSSCXEZV6K0U8PPIM0VEO8K81PKDBYK8UZD90"


def encipher(text: str, start: int, key: str = KEY) -> str:
    units = text.encode("utf-16-le")
    codes = [units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)]
    out, off = "%02X" % start, start
    for pos, code in enumerate(codes):
        b = ((code + off) % 255) ^ ord(key[pos % len(key)])
        out += "%02X" % b
        off = b
    return out


def decipher(text: str, key: str = KEY) -> str:
    if text == "":
        return ""
    off, out, pos, at = int(text[:2], 16), "", 0, 2
    while True:
        stored = int(text[at:at + 2], 16)
        code = stored ^ ord(key[pos % len(key)])
        code = code + 255 - off if code <= off else code - off
        out += chr(code)
        off, pos, at = stored, pos + 1, at + 2
        if at >= len(text):
            return out


if __name__ == "__main__":
    for text, start in [("sa", 0), ("1433", 0x7F), ("Servidor Velmo", 0xFF), ("ção", 0x10)]:
        print(f'{text!r} start {start:#04x}: {encipher(text, start)}')
    sys.exit(0)
