# Shared by the forest program's script tests (sourced).

failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }

# same_records A NAME_A B NAME_B: the year-1 records of run NAME_A on drive
# A equal those of NAME_B on drive B: every daily and annual file byte for
# byte, except the line of RegionDaily that names the run, and the
# multi-year tables without their site column (a site run labels them
# "ave", a regional run "max" and "min").
same_records() {
  local a=$1/DATA/RECORD na=$2 b=$3/DATA/RECORD nb=$4 f g table
  local files=0
  for f in "$a"/*_1_"$na" "$a"/*_1_"$na".csv "$a/Year1_$na"; do
    [ -e "$f" ] || continue
    files=$((files + 1))
    g=$b/$(basename "$f" | sed "s/_$na\(\.csv\)\{0,1\}\$/_$nb\1/")
    case $f in
      */RegionDaily_*) cmp -s <(tail -n +2 "$f") <(tail -n +2 "$g") || { echo "# $f differs"; return 1; } ;;
      *) cmp -s "$f" "$g" || { echo "# $f differs from $g"; return 1; } ;;
    esac
  done
  [ $files -ge 15 ] || { echo "# only $files record files of $na"; return 1; }
  for table in MultiYrC MultiYrGas; do
    for f in "$a/${table}_${na}_"*; do
      g=$(ls "$b/${table}_${nb}_"* 2>/dev/null | head -n 1)
      [ -n "$g" ] && cmp -s <(awk '{ $1 = ""; print }' "$f") <(awk '{ $1 = ""; print }' "$g") \
        || { echo "# $f differs"; return 1; }
    done
  done
}
