#!/usr/bin/env bash
# Builds package/BVApp.db from BVApp.sql (needs the sqlite3 command).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../BVApp.db"
rm -f "$out"
sqlite3 "$out" < "$here/BVApp.sql"
