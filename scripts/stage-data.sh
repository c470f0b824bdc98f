#!/bin/sh
# stage-data.sh BUILD DATADIR: puts the six empty table files into the program folder's Data/,
# since the program never creates them. A table file that is already there is user data and
# is never replaced.
set -eu
data=$2 # $1, the build folder, is not needed
source=$(dirname "$0")/../resources/data
mkdir -p "$data"
for table in contacts notes ctodo csched calls mail; do
    if [ ! -e "$data/$table.dat" ]; then
        cp "$source/$table.dat" "$data/$table.dat"
        chmod 644 "$data/$table.dat"
    fi
done
