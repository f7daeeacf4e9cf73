#!/usr/bin/env python3
"""Describes a shapefile as pyshp reads it, for the shapefile import's tests: per record
"R <index> <type>", per part "P <part type> <x> <y> ..." (each number as repr, which reads back
exactly), and per field of the record's table row "V <name>=<value>".

    shape_describe.py <file.shp> <table encoding>
"""
import sys

import shapefile


def main():
    reader = shapefile.Reader(sys.argv[1], encoding=sys.argv[2])
    names = [f[0] for f in reader.fields[1:]]
    rows = reader.records() if reader.dbf else []
    out = []
    for index, shape in enumerate(reader.iterShapes()):
        out.append("R %d %d" % (index, shape.shapeType))
        starts = list(shape.parts) if hasattr(shape, "parts") and shape.shapeType not in (
            0, 1, 11, 21, 8, 18, 28) else [0]
        types = list(getattr(shape, "partTypes", [])) or [0] * len(starts)
        if shape.shapeType == 0:
            starts = []
        for i, start in enumerate(starts):
            end = starts[i + 1] if i + 1 < len(starts) else len(shape.points)
            numbers = " ".join("%r %r" % (p[0], p[1]) for p in shape.points[start:end])
            out.append(("P %d %s" % (types[i], numbers)).rstrip())
        if index < len(rows):
            for name, value in zip(names, rows[index]):
                out.append("V %s=%s" % (name, "" if value is None else str(value).strip()))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


main()
