#!/bin/sh
# The program loads the web engine only with its browser control's library, after its first
# paint: neither the program nor any library it links may need one of the web engine's libraries.
#   program-links-no-web-engine.sh <program>
libraries=$(ldd "$1") || exit 1
if printf '%s\n' "$libraries" | grep -i webengine; then
  echo "$1 links the web engine"
  exit 1
fi
exit 0
