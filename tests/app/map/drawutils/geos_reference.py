#!/usr/bin/python3
"""GEOS's answers (through shapely) for the cases the drawing utilities' reference test writes.

Input lines:
  P n x1 y1 ... xn yn      a polygon
  Q x1 y1 x2 y2 ...        test points for the polygon before
  L n x1 y1 ... xn yn      a polyline
Output, one line per input line:
  P valid area             valid: 1 for a simple polygon; area of its intersection with the
                           window -30000 .. 30000
  Q b1 b2 ...              1 where the point intersects the polygon
  L usable k x y x y ...   usable: 1 for a simple line that meets the window nowhere in a single
                           point; the k parts of its intersection with the window, merged,
                           each as its two end points
"""
import sys

from shapely.geometry import LineString, Point, Polygon, box
from shapely.ops import linemerge
from shapely.prepared import prep

WINDOW = box(-30000, -30000, 30000, 30000)


def numbers(fields):
    return [float(v) for v in fields]


def main(path):
    out = []
    polygon = None
    with open(path) as f:
        for line in f:
            fields = line.split()
            tag = fields[0]
            if tag == "P":
                v = numbers(fields[2:])
                polygon = Polygon(list(zip(v[0::2], v[1::2])))
                valid = polygon.is_valid
                area = polygon.intersection(WINDOW).area if valid else 0.0
                out.append("P %d %.17g" % (valid, area))
            elif tag == "Q":
                v = numbers(fields[1:])
                test = prep(polygon)
                out.append("Q " + " ".join(
                    "1" if test.intersects(Point(x, y)) else "0" for x, y in zip(v[0::2], v[1::2])))
            elif tag == "L":
                v = numbers(fields[2:])
                line_ = LineString(list(zip(v[0::2], v[1::2])))
                cut = line_.intersection(WINDOW)
                pieces = getattr(cut, "geoms", [cut])
                usable = line_.is_simple and all(p.geom_type in ("LineString", "MultiLineString")
                                                 for p in pieces if not p.is_empty)
                parts = []
                if usable and not cut.is_empty:
                    merged = linemerge([p for p in pieces if not p.is_empty])
                    for part in getattr(merged, "geoms", [merged]):
                        (x0, y0), (x1, y1) = part.coords[0], part.coords[-1]
                        parts.append("%.17g %.17g %.17g %.17g" % (x0, y0, x1, y1))
                out.append("L %d %d %s" % (usable, len(parts), " ".join(parts)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
