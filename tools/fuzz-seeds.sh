# Sourced by tools/fuzz.sh and tools/test.sh, from the repository's root.
# seed_dirs NAME: prints the seed folders of fuzz target NAME on one line (fuzz/corpus/NAME and the
# folders that fuzz/seeds.txt lists for it), only those that exist.
seed_dirs() {
  local name=$1 dirs=() line
  [ -d "fuzz/corpus/$name" ] && dirs+=("fuzz/corpus/$name")
  while read -r line; do
    [[ -z $line || $line == \#* ]] && continue
    read -ra words <<<"$line"
    if [ "${words[0]}" = "$name" ]; then
      for d in "${words[@]:1}"; do [ -d "$d" ] && dirs+=("$d"); done
    fi
  done <fuzz/seeds.txt
  echo "${dirs[*]}"
}
