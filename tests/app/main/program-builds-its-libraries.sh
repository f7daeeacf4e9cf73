#!/bin/sh
# Building the program must build the libraries it and its engine load by name.
#   program-builds-its-libraries.sh <ninja> <build folder>
inputs=$("$1" -C "$2" -t inputs Talvora) || exit 1
status=0
for library in VaskManyLayers VSK_Overlay Vaskview32_TIFF talvora_webview; do
  if ! printf '%s\n' "$inputs" | grep -q "lib$library\.so\$"; then
    echo "building Talvora does not build lib$library.so"
    status=1
  fi
done
exit $status
