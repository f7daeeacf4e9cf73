#!/bin/bash
# Reference values of the coordinate-input and status-bar tests, by PROJ's cct (Debian package
# proj-bin) with the pipelines of the Transid reference table. Reads Gauss-Krüger points of zone
# 3 ("easting northing") on stdin and prints one line per point: the point in the six systems of
# the coordinate-input page in the order of its buttons: Gauss-Krüger, DHDN, UTM ETRS89 (zone
# 32), ETRS89, UTM ED50 (zone 32), ED50; geographic ones as longitude and latitude in degrees.
set -euo pipefail
# shellcheck source=../../transid/data/transid-pipelines.sh
source "$(dirname "$0")/../../transid/data/transid-pipelines.sh"

GK3="+step +inv +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 $BESSEL"
to_etrs="$GK3 +step +proj=cart $BESSEL $S20 +step +inv +proj=cart $GRS80"
to_ed50="$GK3 +step +proj=cart $BESSEL $S21 +step +inv +proj=cart $INTL"
pipelines=(
    "$GK3 $RAD2DEG"
    "$to_etrs +step +proj=utm +zone=32 $GRS80 +step +proj=affine +xoff=32000000"
    "$to_etrs $RAD2DEG"
    "$to_ed50 +step +proj=utm +zone=32 $INTL +step +proj=affine +xoff=32000000"
    "$to_ed50 $RAD2DEG"
)
points=$(awk '{print $1, $2, 0, 0}')
columns=("$(echo "$points" | awk '{print $1, $2}')")
for pipeline in "${pipelines[@]}"; do
    # shellcheck disable=SC2086
    columns+=("$(echo "$points" | cct -d 10 +proj=pipeline $pipeline | awk '{print $1, $2}')")
done
paste -d' ' <(echo "${columns[0]}") <(echo "${columns[1]}") <(echo "${columns[2]}") \
    <(echo "${columns[3]}") <(echo "${columns[4]}") <(echo "${columns[5]}")
