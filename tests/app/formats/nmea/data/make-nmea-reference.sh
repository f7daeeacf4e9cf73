#!/bin/bash
# Writes nmea-gk-reference.txt: Gauss-Krüger coordinates on DHDN of WGS84 positions, with PROJ's
# cct (Debian package proj-bin) over the Transid library's own constants and datum shift. Run from
# anywhere: tests/app/formats/nmea/data/make-nmea-reference.sh
#
# Line format: zone, longitude, latitude (degrees), easting, northing (metres, the easting
# prefixed with the zone).
set -euo pipefail
cd "$(dirname "$0")"
out=nmea-gk-reference.txt
# shellcheck source=../../../map/transid/data/transid-pipelines.sh
source ../../../map/transid/data/transid-pipelines.sh

echo "# Made by make-nmea-reference.sh with $(cct --version 2>&1 | head -1). Do not edit." >"$out"
# row <zone>; points (longitude latitude) on stdin.
row() {
    local zone=$1 points
    points=$(cat)
    # shellcheck disable=SC2086
    paste -d' ' <(echo "$points") <(echo "$points" | awk '{print $1, $2, 0, 0}' |
        cct -d 4 +proj=pipeline $DEG2RAD +step +proj=cart $GRS80 $S02 +step +inv +proj=cart $BESSEL \
            +step +proj=tmerc +lon_0=$((3 * zone)) +k=1 +x_0=$((zone * 1000000 + 500000)) $BESSEL) |
        awk -v z="$zone" '{printf "%s %s %s %s %s\n", z, $1, $2, $3, $4}' >>"$out"
}
# A line that starts in zone 3 stays in it across the border to zone 4 (10.5°).
row 3 <<<"8.9 49.3
10.6 49.4"
row 4 <<<"11.2 48.1"
row 0 <<<"0.6 51.4"
row 51 <<<"153.0522500 -27.2109117"
row -40 <<<"-121.3143293 44.0689618"
