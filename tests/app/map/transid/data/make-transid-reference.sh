#!/bin/bash
# Writes transid-reference.txt, the reference table of the Transid tests, with PROJ's cct
# (Debian package proj-bin). Run from anywhere: tests/app/map/transid/data/make-transid-reference.sh
#
# Every pipeline uses the library's own ellipsoid constants, so the table measures the
# projection and shift formulas, not differences in rounded ellipsoid figures. Projection
# parameters are those of `projinfo -o PROJ EPSG:<code>` for the codes named beside them.
#
# Line format: source system (hex), zone, x, y, height, then target system, zone, x, y,
# height. Geographic x/y are longitude/latitude in degrees; projected ones easting/northing
# with the false origin; geocentric ones X/Y and Z (in the height column).
set -euo pipefail
cd "$(dirname "$0")"
out=transid-reference.txt

# shellcheck source=transid-pipelines.sh
source ./transid-pipelines.sh

# row <source system> <source zone> <target system> <target zone> <pipeline>; points
# (x y height) on stdin.
row() {
    local src=$1 srczone=$2 dst=$3 dstzone=$4 pipeline=$5 points
    points=$(cat)
    # shellcheck disable=SC2086
    paste -d' ' <(echo "$points") <(echo "$points" | awk '{print $1, $2, $3, 0}' |
        cct -d 9 +proj=pipeline $pipeline) |
        awk -v s="$src" -v sz="$srczone" -v d="$dst" -v dz="$dstzone" \
            '{printf "%s %s %s %s %s  %s %s %s %s %s\n", s, sz, $1, $2, $3, d, dz, $4, $5, $6}' >>"$out"
}

{
    echo "# Made by make-transid-reference.sh with $(cct --version 2>&1 | head -1). Do not edit."
} >"$out"

# Gauss-Krüger on Bessel (tmerc, scale 1, easting prefixed with the zone). Zone 0 is the zone
# about Greenwich.
gk() { echo "$DEG2RAD +step +proj=tmerc +lon_0=$((3 * $1)) +k=1 +x_0=$(($1 * 1000000 + 500000)) $BESSEL"; }
row 0x201000 0 0x201010 2 "$(gk 2)" <<<"6.5 50.8 0
7.2 51.5 85.5"
row 0x201000 0 0x201010 3 "$(gk 3)" <<<"8.2 48.1 250
9.0 50.0 0
10.3 53.5 12.25"
row 0x201000 0 0x201010 4 "$(gk 4)" <<<"11.6 48.1 520
10.98 47.42 2962
13.3 52.5 34
12.1 54.1 0"
row 0x201000 0 0x201010 5 "$(gk 5)" <<<"14.4 51.1 180"
row 0x201000 0 0x201010 0 "$(gk 0)" <<<"0.6 51.4 15"

# UTM on GRS80 and on the International ellipsoid (utm, easting prefixed with the zone), with a
# southern and a western point.
utm() { echo "$DEG2RAD +step +proj=utm +zone=$1 $2 +step +proj=affine +xoff=$(($1 * 1000000))"; }
row 0x2000 0 0x2020 31 "$(utm 31 "$GRS80")" <<<"4.5 51.0 40"
row 0x2000 0 0x2020 32 "$(utm 32 "$GRS80")" <<<"7.5 47.8 410
10.5 54.2 3"
row 0x2000 0 0x2020 33 "$(utm 33 "$GRS80")" <<<"13.4 52.5 34
16.3 48.2 170"
row 0x2000 0 0x2020 34 "$(utm 34 "$GRS80")" <<<"18.42 -33.92 10"
row 0x103000 0 0x103020 32 "$(utm 32 "$INTL")" <<<"9.5 45.5 120"
row 0x103000 0 0x103020 30 "$(utm 30 "$INTL")" <<<"-3.7 40.4 650"

# Luxembourg Gauss: EPSG:2169 without its false origin.
row 0x3000 0 0x3030 0 "$DEG2RAD +step +proj=tmerc +lat_0=49.8333333333333 +lon_0=6.16666666666667 +k=1 +x_0=0 +y_0=0 $INTL" <<<"6.13 49.61 300
5.87 49.55 0
6.03 50.05 450
6.40 49.78 200"

# French Lambert zones 1 to 5 on Clarke 1880 (EPSG:27561 to 27564, 27572), zone 6 on GRS80
# (EPSG:2154).
lcc="$DEG2RAD +step +proj=lcc"
row 0x5000 0 0x5040 1 "$lcc +lat_1=49.5 +lat_0=49.5 +lon_0=0 +k_0=0.999877341 +x_0=600000 +y_0=200000 +pm=paris $CLARKE" <<<"2.35 50.63 20
3.1 49.3 90"
row 0x5000 0 0x5040 2 "$lcc +lat_1=46.8 +lat_0=46.8 +lon_0=0 +k_0=0.99987742 +x_0=600000 +y_0=200000 +pm=paris $CLARKE" <<<"2.35 48.85 35
0.7 47.4 60"
row 0x5000 0 0x5040 3 "$lcc +lat_1=44.1 +lat_0=44.1 +lon_0=0 +k_0=0.999877499 +x_0=600000 +y_0=200000 +pm=paris $CLARKE" <<<"4.8 44.0 100
1.44 43.6 150"
row 0x5000 0 0x5040 4 "$lcc +lat_1=42.165 +lat_0=42.165 +lon_0=0 +k_0=0.99994471 +x_0=234.358 +y_0=185861.369 +pm=paris $CLARKE" <<<"9.15 42.0 800
8.74 41.93 5"
row 0x5000 0 0x5040 5 "$lcc +lat_1=46.8 +lat_0=46.8 +lon_0=0 +k_0=0.99987742 +x_0=600000 +y_0=2200000 +pm=paris $CLARKE" <<<"2.35 48.85 35
-1.55 47.2 10
7.75 48.58 140
5.37 43.3 0"
row 0x2000 0 0x2040 6 "$lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 $GRS80" <<<"2.35 48.85 35
-4.49 48.39 50
7.26 43.7 10
3.0 46.5 400"

# Belgian Lambert 72 (EPSG:31370).
row 0x3000 0 0x3060 0 "$lcc +lat_0=90 +lon_0=4.36748666666667 +lat_1=51.1666672333333 +lat_2=49.8333339 +x_0=150000.013 +y_0=5400088.438 $INTL" <<<"4.35 50.85 60
3.72 51.05 10
5.57 50.63 120
5.8 49.7 400"

# Swiss oblique Mercator on Bessel, datum 6 (EPSG:21781 zone 3, EPSG:2056 zone 95).
somerc="$DEG2RAD +step +proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1"
row 0x601000 0 0x601050 3 "$somerc +x_0=600000 +y_0=200000 $BESSEL" <<<"7.44 46.95 540
8.54 47.37 410
6.14 46.2 375
9.84 46.5 1800"
row 0x601000 0 0x601050 95 "$somerc +x_0=2600000 +y_0=1200000 $BESSEL" <<<"7.44 46.95 540
10.2 46.7 2100"

# The fourteen datum shifts, geographic to geographic. Ellipsoids: datum 0 GRS80, 1 and 5
# International, 2, 3 and 6 Bessel, 4 Krassowsky.
datum() { echo "$DEG2RAD +step +proj=cart $1 $2 +step +inv +proj=cart $3 $RAD2DEG"; }
germany="9.0 50.0 0
11.5 48.1 520
7.0 51.0 100"
row 0x201000 0 0x2000 0 "$(datum "$BESSEL" "$S20" "$GRS80")" <<<"$germany"
row 0x2000 0 0x201000 0 "$(datum "$GRS80" "$S02" "$BESSEL")" <<<"$germany"
row 0x201000 0 0x103000 0 "$(datum "$BESSEL" "$S21" "$INTL")" <<<"$germany"
row 0x103000 0 0x201000 0 "$(datum "$INTL" "$S12" "$BESSEL")" <<<"$germany"
row 0x103000 0 0x2000 0 "$(datum "$INTL" "$S10" "$GRS80")" <<<"$germany"
row 0x2000 0 0x103000 0 "$(datum "$GRS80" "$S01" "$INTL")" <<<"$germany"
austria="14.3 47.8 450
16.37 48.2 170"
row 0x201000 0 0x301000 0 "$(datum "$BESSEL" "$S23" "$BESSEL")" <<<"$austria"
row 0x301000 0 0x201000 0 "$(datum "$BESSEL" "$S32" "$BESSEL")" <<<"$austria"
east="13.4 52.5 34
12.4 51.3 110"
row 0x201000 0 0x404000 0 "$(datum "$BESSEL" "$S24" "$KRASS")" <<<"$east"
row 0x404000 0 0x201000 0 "$(datum "$KRASS" "$S42" "$BESSEL")" <<<"$east"
belgium="4.35 50.85 60
5.8 49.7 400"
row 0x503000 0 0x2000 0 "$(datum "$INTL" "$S50" "$GRS80")" <<<"$belgium"
row 0x2000 0 0x503000 0 "$(datum "$GRS80" "$S05" "$INTL")" <<<"$belgium"
swiss="7.44 46.95 540
9.84 46.5 1800"
row 0x2000 0 0x601000 0 "$(datum "$GRS80" "$S06" "$BESSEL")" <<<"$swiss"
row 0x601000 0 0x2000 0 "$(datum "$BESSEL" "$S60" "$GRS80")" <<<"$swiss"

# Whole chains: Gauss-Krüger on DHDN to ETRS89 geographic and UTM, ED50 UTM to Gauss-Krüger,
# geocentric DHDN to ETRS89 geographic.
row 0x201010 3 0x2000 0 "+step +inv +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 $BESSEL +step +proj=cart $BESSEL $S20 +step +inv +proj=cart $GRS80 $RAD2DEG" <<<"3500000 5540000 100
3612345.678 5398765.432 300"
row 0x201010 3 0x2020 32 "+step +inv +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 $BESSEL +step +proj=cart $BESSEL $S20 +step +inv +proj=cart $GRS80 +step +proj=utm +zone=32 $GRS80 +step +proj=affine +xoff=32000000" <<<"3500000 5540000 100"
row 0x103020 32 0x201010 3 "+step +proj=affine +xoff=-32000000 +step +inv +proj=utm +zone=32 $INTL +step +proj=cart $INTL $S12 +step +inv +proj=cart $BESSEL +step +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 $BESSEL" <<<"32512000 5540200 100"
row 0x200000 0 0x2000 0 "$S20 +step +inv +proj=cart $GRS80 $RAD2DEG" <<<"4100000 650000 4800000"
