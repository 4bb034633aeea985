#!/usr/bin/env bash
# scripts/screenshots over stand-in picture programs that fail on purpose: it must fail, show the
# failing program's own error output and name the picture that program was making.
#   TestScreenshotsScript.sh <path of scripts/screenshots>
# Exits with 77 (skipped) where there is no virtual X server or window manager to run them on.
set -euo pipefail
script=$1
for tool in xvfb-run openbox; do
    command -v "$tool" >/dev/null || {
        echo "$tool is not installed (scripts/install-deps installs it)"
        exit 77
    }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A stand-in picture program: writes the pictures named in its first argument as the real ones
# announce and write theirs, then runs the shell code of its second argument.
standIn() { # path pictures ending
    cat >"$1" <<EOF
#!/usr/bin/env bash
for picture in $2; do
    echo "making \$picture"
    : >"\$1/\$picture"
    echo "\$1/\$picture"
done
$3
EOF
    chmod +x "$1"
}

failures=0
check() { # case-name condition-description test...
    local name=$1 what=$2
    shift 2
    if ! "$@"; then
        echo "FAILED: $name: $what"
        failures=$((failures + 1))
    fi
}

# One row per case: what the gallery and the one window program do after their pictures, the
# script's status and the texts its output must hold (separated by "&&").
cases=(
    "a clean run|:|:|0|screenshots: 2 pictures in"
    "the gallery stops while making its dark look|echo making screen-dark.png; echo 'gallery: the dark look broke' >&2; exit 1|:|1|vellumo_gallery failed (exit status 1) while making screen-dark.png&&gallery: the dark look broke"
    "a window program crashes|:|echo making library-window-book.png; echo 'about to crash' >&2; kill -SEGV \$\$|1|vellumo_window_shot was killed by signal 11 while making library-window-book.png&&about to crash"
    "a program fails between pictures, silently|:|exit 3|1|vellumo_window_shot failed (exit status 3) after writing library-manager.png&&vellumo_window_shot wrote no error output"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name gallery shot status expected <<<"$row"
    programs="$work/programs"
    rm -rf "$programs"
    mkdir -p "$programs"
    standIn "$programs/vellumo_gallery" "screen-light.png" "$gallery"
    standIn "$programs/vellumo_window_shot" "library-manager.png" "$shot"
    actual=0
    output=$("$script" "$programs" "$work/pictures" 2>&1) || actual=$?
    check "$name" "status $actual, expected $status" [ "$actual" -eq "$status" ]
    IFS=$'\n' read -r -d '' -a texts < <(printf '%s\0' "${expected//&&/$'\n'}") || true
    for text in "${texts[@]}"; do
        check "$name" "the output lacks \"$text\":"$'\n'"$output" grep -qF -- "$text" <<<"$output"
    done
done
[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
