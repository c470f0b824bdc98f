#!/bin/bash
# tidy.sh BUILD JOBS [all]: clang-tidy with the checks of .clang-tidy over our sources in BUILD's
# compile_commands.json (the build must have run: moc's output is included). With "all", every
# source; otherwise those changed since the branch left main, or, on main itself, those the
# last commit changed (a merge brings its whole branch), and the sources that include a changed
# header. Without git or a main branch, every source. Fails on any finding.
set -euo pipefail
build=$1
jobs=$2
root=$(cd "$(dirname "$0")/.." && pwd)
dirs='platform|mirobel|viewer|editor|synchroniser|tools|tests|bench|fuzz'

# Only the findings: not the command of each file nor the count of warnings in system headers.
# A finding fails the pipeline (pipefail), and with it the script.
noise=$'^(\e\\[[0-9;]*m)*(clang-tidy(-[0-9]+)? |[0-9]+ warnings? generated\\.)'
run() {
    run-clang-tidy -p "$build" -j "$jobs" -quiet "$@" 2>&1 | { grep -vE "$noise" || true; }
}

if [ "${3:-}" = all ]; then
    run "^$root/($dirs)/"
    exit
fi

cd "$root"
base=
main=$(git rev-parse --verify -q main || git rev-parse --verify -q origin/main || true)
if [ -n "$main" ]; then
    base=$(git merge-base HEAD "$main")
    if [ "$base" = "$(git rev-parse HEAD)" ]; then
        base=$(git rev-parse --verify -q HEAD~1 || true)
    fi
fi
if [ -z "$base" ]; then
    run "^$root/($dirs)/"
    exit
fi

mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- |
    grep -E "^($dirs)/.*\.(cpp|h)$" || true)
sources=()
for file in "${changed[@]}"; do
    case $file in
    *.cpp) sources+=("$file") ;;
    *.h) mapfile -t -O "${#sources[@]}" sources < <(grep -rlF --include='*.cpp' \
        "#include \"$file\"" platform mirobel viewer editor synchroniser tools tests bench fuzz) ;;
    esac
done
if [ ${#sources[@]} -eq 0 ]; then
    echo "clang-tidy: no source changed since $(git rev-parse --short "$base")"
    exit 0
fi
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)
echo "clang-tidy: ${#sources[@]} sources changed since $(git rev-parse --short "$base")"
# Sources the build does not compile (the fuzzers outside a fuzz build) are left out by
# run-clang-tidy itself, which checks only what compile_commands.json names.
run "${sources[@]/#/^$root/}"
