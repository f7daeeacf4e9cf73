#!/usr/bin/env python3
"""Reads OVL files with Python's configparser, as other programs read INI files: no
interpolation, "=" as the only delimiter, keys in their case, duplicate sections and keys
allowed, Windows-1252. Prints one line per file:

symbols=<Symbols of [Overlay]> sections=<number of [Symbol n] sections> points=<ok|bad> texts=<hex>

points is ok when every section with a Punkte count holds exactly that many XKoord<i>/YKoord<i>
pairs; texts are the Text values of the symbol sections in file order, each as the hexadecimal
digits of its Windows-1252 bytes, separated by blanks. An unreadable file ends the script with
the error.
"""
import configparser
import re
import sys


def read(path):
    parser = configparser.ConfigParser(strict=False, interpolation=None, delimiters=("=",))
    parser.optionxform = str
    with open(path, encoding="cp1252", newline=None) as f:
        parser.read_file(f)
    symbols = [s for s in parser.sections() if re.fullmatch(r"Symbol [1-9][0-9]*", s)]
    points_ok = True
    for name in symbols:
        section = parser[name]
        if "Punkte" in section:
            count = int(section["Punkte"])
            pairs = sum(1 for i in range(len(section)) if f"XKoord{i}" in section and f"YKoord{i}" in section)
            extra = [k for k in section if re.fullmatch(r"[XY]Koord[0-9]+", k) and int(k[6:]) >= count]
            points_ok = points_ok and pairs == count and not extra
            for i in range(count):
                float(section[f"XKoord{i}"])
                float(section[f"YKoord{i}"])
    texts = [parser[name]["Text"].encode("cp1252").hex() for name in symbols if "Text" in parser[name]]
    return "symbols=%s sections=%d points=%s texts=%s" % (
        parser["Overlay"]["Symbols"], len(symbols), "ok" if points_ok else "bad", " ".join(texts))


for path in sys.argv[1:]:
    print(read(path))
