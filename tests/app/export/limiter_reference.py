#!/usr/bin/python3
"""GEOS's answers (through shapely) for the lines the limiter's reference test writes.

Input: one line "B xmin ymin xmax ymax", the map's pixel box, then one line per polyline:
  L w n x1 y1 ... xn yn    a polyline of width w in map pixels
Output, one line per polyline:
  usable k i1 ... ik       usable: 0 when a segment meets the widened box only on its edge;
                           the indexes of the points to write: the ends of every segment that
                           meets the widened box, and the first point when it lies inside it
"""
import sys

from shapely.geometry import LineString, Point, box


def main(path):
    out = []
    with open(path) as f:
        head = f.readline().split()
        xmin, ymin, xmax, ymax = (float(v) for v in head[1:5])
        for line in f:
            fields = line.split()
            width = int(fields[1])
            v = [float(x) for x in fields[3:]]
            points = list(zip(v[0::2], v[1::2]))
            half = (width + 1) // 2
            area = box(xmin - half, ymin - half, xmax + half, ymax + half)
            written = set()
            usable = True
            if area.contains(Point(points[0])):
                written.add(0)
            for i in range(1, len(points)):
                segment = LineString([points[i - 1], points[i]])
                if not segment.intersects(area):
                    continue
                if segment.touches(area) or segment.intersection(area).length == 0:
                    usable = False
                written.update((i - 1, i))
            indexes = sorted(written)
            out.append("%d %d %s" % (usable, len(indexes), " ".join(str(i) for i in indexes)))
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
