#!/usr/bin/python3
"""GEOS's answers (through shapely) for the painters' hit-test reference test.

Input lines: mx my x1 y1 ... xn yn  (a test point and the vertices of a line or area)
Output, one line per input line:
  line_distance ring_distance valid intersects
    line_distance  distance from the point to the polyline (to the point for one vertex)
    ring_distance  distance to the closed ring through the vertices
    valid          1 when the vertices make a valid polygon (at least three)
    intersects     1 when the point intersects that polygon
"""
import sys

from shapely.geometry import LineString, LinearRing, Point, Polygon


def main(path):
    out = []
    with open(path) as f:
        for line in f:
            v = [float(x) for x in line.split()]
            point = Point(v[0], v[1])
            coords = list(zip(v[2::2], v[3::2]))
            shape = Point(coords[0]) if len(coords) == 1 else LineString(coords)
            line_distance = point.distance(shape)
            ring = coords + [coords[0]]
            ring_shape = Point(coords[0]) if len(coords) == 1 else LineString(ring)
            ring_distance = point.distance(ring_shape)
            valid = 0
            intersects = 0
            if len(coords) >= 3:
                polygon = Polygon(coords)
                valid = 1 if polygon.is_valid and polygon.area > 0 else 0
                intersects = 1 if valid and polygon.intersects(point) else 0
            out.append("%.17g %.17g %d %d" % (line_distance, ring_distance, valid, intersects))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
