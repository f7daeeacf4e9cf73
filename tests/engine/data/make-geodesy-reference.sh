#!/bin/sh
# Makes geodesy-reference.txt with cs2cs (Debian package proj-bin) as an independent reference:
#   sh make-geodesy-reference.sh > geodesy-reference.txt
# Lines: "gk zone lon lat northing easting", "wgs lon lat besselLon besselLat",
# "utm zone lon lat northing easting". Angles in degrees.
set -eu
LC_ALL=C
export LC_ALL
echo "# made by make-geodesy-reference.sh with $(cs2cs 2>&1 | head -n 1)"

# Gauss-Krueger on Bessel, zones 2 to 5, 47 to 55 degrees north, up to 3 degrees from the meridian.
for zone in 2 3 4 5; do
  for lat in 47 48.5 50.25 52 53.75 55; do
    for off in -3 -2.5 -2 -1 -0.25 0 0.5 1.5 2.25 3; do
      lon=$(echo "$zone * 3 + $off" | bc -l)
      echo "$lon $lat" | cs2cs -f %.12f +proj=longlat +ellps=bessel +to \
        +proj=tmerc +ellps=bessel +k=1 +lon_0=$((zone * 3)) +x_0=$((zone * 1000000 + 500000)) +y_0=0 |
        awk -v z=$zone -v lon=$lon -v lat=$lat '{ print "gk", z, lon, lat, $2, $1 }'
    done
  done
done

# WGS84 to Bessel with the seven parameters of the Bessel datum, at height 0.
for lon in 6 7.5 9 10.75 12 13.5 15; do
  for lat in 47 49 51.5 53 55; do
    echo "$lon $lat 0" | cs2cs -f %.12f +proj=longlat +datum=WGS84 +to \
      +proj=longlat +ellps=bessel +towgs84=582,105,414,1.04,0.35,-3.08,8.3 |
      awk -v lon=$lon -v lat=$lat '{ print "wgs", lon, lat, $1, $2 }'
  done
done

# UTM on the International ellipsoid, zones 32 and 33.
for lon in 6 6.5 8 9 11.9 12 13.25 15 17.75; do
  for lat in 47 50 52.5 55; do
    zone=$(echo "$lon / 6 + 31" | bc)
    echo "$lon $lat" | cs2cs -f %.12f +proj=longlat +ellps=intl +to +proj=utm +ellps=intl +zone=$zone |
      awk -v z=$zone -v lon=$lon -v lat=$lat '{ print "utm", z, lon, lat, $2, $1 }'
  done
done
