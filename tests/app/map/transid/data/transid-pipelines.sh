#!/bin/bash
# The PROJ pipeline pieces of the Transid reference tables, sourced (not run) by
# make-transid-reference.sh, the coordinate-input reference (tests/app/map/coordinput/data) and
# the drawing formats' reference scripts: the library's own ellipsoid constants, its fourteen
# datum shifts, and the projections.
# shellcheck shell=bash disable=SC2034
BESSEL="+a=6377397.15508 +b=6356078.9629"
GRS80="+a=6378137 +es=0.0066943800229"
INTL="+a=6378388 +rf=297"
KRASS="+a=6378245 +rf=298.3"
CLARKE="+a=6378249.2 +b=6356515"
DEG2RAD="+step +proj=unitconvert +xy_in=deg +xy_out=rad"
RAD2DEG="+step +proj=unitconvert +xy_in=rad +xy_out=deg"

# Datum shift between two datums as cct parameters: rotations from radians to arc-seconds,
# scale from a factor to parts per million; molobadekas when the shift has a reference point.
shift() {
    awk -v tx="$1" -v ty="$2" -v tz="$3" -v r1="$4" -v r2="$5" -v r3="$6" \
        -v px="$7" -v py="$8" -v pz="$9" -v s="${10}" 'BEGIN {
        sec = 180 / atan2(0, -1) * 3600
        op = (px == 0 && py == 0 && pz == 0) ? "helmert" : "molobadekas"
        printf "+step +proj=%s +convention=position_vector +x=%.15g +y=%.15g +z=%.15g", op, tx, ty, tz
        printf " +rx=%.17g +ry=%.17g +rz=%.17g +s=%.17g", r1 * sec, r2 * sec, r3 * sec, (s - 1) * 1e6
        if (op == "molobadekas") printf " +px=%.10g +py=%.10g +pz=%.10g", px, py, pz
    }'
}

S20=$(shift 633.518020008383 22.4125399976903 449.159700003894 3.33592638641011e-06 4.57064046862437e-07 -9.03144272199394e-06 4129764.367 504376.691 4817718.016 1.00001311373605)
S02=$(shift -633.518020002924 -22.4125399931248 -449.159699992922 -3.33585076591329e-06 -4.57013928395745e-07 9.03119706110952e-06 4130397.885 504399.103 4818167.175 0.999986886374734)
S21=$(shift 715.822470588855 117.662823533277 563.977882353591 -5.93807286081497e-06 3.09233924270894e-06 -2.36869935846763e-07 4132807.321 523895.121 4812037.806 1.00001196283535)
S12=$(shift -715.822470583631 -117.662823536198 -563.977882355405 5.93792207315019e-06 -3.0922962374704e-06 2.36884929797059e-07 4133523.143 524012.784 4812601.784 0.999988037270929)
S10=$(shift -83.6813384752849 -95.1741230720265 -116.646476929391 1.84655212759157e-05 2.70075757360925e-05 -1.8447459002899e-05 4129120.238 503260.237 4819567.487 0.999999342547257)
S01=$(shift 83.6813384596992 95.1741230687104 116.646476909566 -1.8465599190659e-05 -2.70075971613916e-05 1.8447373407837e-05 4129036.556 503165.063 4819450.841 1.00000065696804)
S23=$(shift 661.077337150024 72.2780418429561 543.82915983537 6.62422153945318e-06 3.92445583201452e-05 -2.41944220145557e-05 0 0 0 1.00000865190555)
S32=$(shift -661.05600790227 -72.3026086949205 -543.852565660656 -6.62412151280089e-06 -3.9243458630091e-05 2.41945195282938e-05 0 0 0 0.999991347265883)
S24=$(shift 574.281480513243 71.0527016142502 44.1991570783466 -2.36303731213454e-06 1.75455515887764e-05 -3.99523228081655e-06 0 0 0 1.00003186452985)
S42=$(shift -574.263484111961 -71.0533971198712 -44.2088818455654 2.3629030779309e-06 -1.75443589164757e-05 3.99506495263531e-06 0 0 0 0.999968136420441)
S50=$(shift -99.059 53.322 -112.486 2.03136932384895e-06 -4.02395355320914e-06 9.13873788891474e-06 0 0 0 0.999999)
S05=$(shift 99.059 -53.322 112.486 -2.03136932384895e-06 4.02395355320914e-06 -9.13873788891474e-06 0 0 0 1.000001)
S06=$(shift -674.374 -15.056 -405.346 0 0 0 0 0 0 1.0)
S60=$(shift 674.374 15.056 405.346 0 0 0 0 0 0 1.0)

# Gauss-Krüger on Bessel (tmerc, scale 1, easting prefixed with the zone). Zone 0 is the zone
# about Greenwich.
gk() { echo "$DEG2RAD +step +proj=tmerc +lon_0=$((3 * $1)) +k=1 +x_0=$(($1 * 1000000 + 500000)) $BESSEL"; }
# UTM (easting prefixed with the zone) on the given ellipsoid.
utm() { echo "$DEG2RAD +step +proj=utm +zone=$1 $2 +step +proj=affine +xoff=$(($1 * 1000000))"; }
# Geographic to geographic through a datum shift: source ellipsoid, shift, target ellipsoid.
datum() { echo "$DEG2RAD +step +proj=cart $1 $2 +step +inv +proj=cart $3 $RAD2DEG"; }
