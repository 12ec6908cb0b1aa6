#!/usr/bin/env bash
# Checks of the installed tree. `prefix` installs the build into a fresh prefix and checks its
# files and programs; the other checks read what it installed:
#   check.sh prefix     CMAKE BUILD PREFIX VERSION WITH_UI
#   check.sh desktop    PREFIX
#   check.sh man        PREFIX
#   check.sh completion PREFIX
# A missing tool ends the check with status 77, which CTest reports as skipped.
set -euo pipefail
mode=$1
shift

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() {
  command -v "$1" >/dev/null || {
    echo "SKIP: $1 is not installed (scripts/bootstrap installs it)"
    exit 77
  }
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The help of `tessarine-cli [COMMAND]`, read once per command.
help_text() {
  local file=$work/help-${2:-top}
  [[ -f $file ]] || "$1" ${2:+"$2"} --help >"$file"
  cat "$file"
}
# The commands `tessarine-cli --help` lists, and the option names `tessarine-cli CMD --help`
# lists ("-h", "--help", "--bold", "--no-bold", ...), one a line.
help_commands() {
  help_text "$1" | awk '/^Subcommands:/ { on = 1; next } /^$/ { on = 0 } on && /^  [^ -]/ { print $1 }'
}
help_options() {
  help_text "$1" "$2" | awk '/^Options:/ { on = 1; next } /^[^ ]/ { on = 0 } on && /^  -/ { print $1 }' |
    tr ',' '\n' | sed -e 's/[={:].*//' | sort -u
}
# "OPTION CHOICE..." for each option whose help shows fixed choices, as --rotate's
# TEXT:{0,r90,l90}: "--rotate 0 r90 l90".
help_choices() {
  help_text "$1" "$2" | awk '/^Options:/ { on = 1; next } /^[^ ]/ { on = 0 }
    on && /^  -/ && match($0, /\{[^}]*\}/) {
      split($1, names, /[,={:]/); choices = substr($0, RSTART + 1, RLENGTH - 2)
      gsub(/,/, " ", choices); print names[1], choices }'
}

case $mode in
prefix)
  cmake=$1 build=$2 prefix=$3 version=$4 with_ui=$5
  rm -rf "$prefix"
  "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log"
    fail "cmake --install failed"
  }
  # Exactly these files: the programs and what belongs to them, no tests or benchmarks.
  expected=(
    bin/tessarine-cli
    share/man/man1/tessarine-cli.1
    share/bash-completion/completions/tessarine-cli
    share/doc/tessarine/README.md
  )
  # Every document, picture and settings example of docs/, beside the README as in the source.
  source=$(cd "$(dirname "$0")/../.." && pwd)
  for f in "$source"/docs/*.md "$source"/docs/*.png "$source"/docs/*.toml; do
    expected+=("share/doc/tessarine/docs/${f##*/}")
  done
  if [[ $with_ui == ON ]]; then
    expected+=(
      bin/tessarine
      share/man/man1/tessarine.1
      share/applications/tessarine.desktop
      share/icons/hicolor/scalable/apps/tessarine.svg
    )
    for size in 16 32 48 64 128 256; do
      expected+=("share/icons/hicolor/${size}x${size}/apps/tessarine.png")
    done
  fi
  diff -u <(printf '%s\n' "${expected[@]}" | sort) \
    <(cd "$prefix" && find . -type f -printf '%P\n' -o -type l -printf '%P\n' | sort) ||
    fail "the installed files differ from the list above (- expected, + installed)"
  [[ -x $prefix/bin/tessarine-cli ]] || fail "bin/tessarine-cli is not executable"
  # Every relative link of the installed documents leads to an installed file.
  for doc in "$prefix"/share/doc/tessarine/README.md "$prefix"/share/doc/tessarine/docs/*.md; do
    while read -r link; do
      [[ -e $(dirname "$doc")/$link ]] || fail "${doc#"$prefix"/} links $link, which is not installed"
    done < <(grep -o '](\([^)#:]*\)[)#]' "$doc" | sed -e 's/^](//' -e 's/[)#]$//' | grep -v '^$' | sort -u)
  done

  # The installed command line runs on its own and draws as the built one does.
  got=$("$prefix/bin/tessarine-cli" --version)
  [[ $got == "tessarine-cli $version" ]] || fail "--version printed '$got', not 'tessarine-cli $version'"
  (cd "$work" && "$prefix/bin/tessarine-cli" preview --cell 16x12 --height 12 --text A \
    --record installed.bin >/dev/null) || fail "the installed preview --record failed"
  (cd "$work" && "$build/bin/tessarine-cli" preview --cell 16x12 --height 12 --text A \
    --record built.bin >/dev/null) || fail "the built preview --record failed"
  size=$(stat -c %s "$work/installed.bin")
  ((size == 16 * 12 * 2)) || fail "the installed preview record has $size bytes, not 384"
  cmp -s "$work/installed.bin" "$work/built.bin" || fail "the installed and built records differ"
  if [[ $with_ui == ON ]]; then
    [[ -x $prefix/bin/tessarine ]] || fail "bin/tessarine is not executable"
    # --version and --help answer without a window: with no display to open one on, Qt would
    # fail to start.
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/tessarine" --version) ||
      fail "tessarine --version failed without a display"
    [[ $got == "tessarine $version" ]] || fail "tessarine --version printed '$got'"
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/tessarine" --help |
      grep -q '^Usage: tessarine' || fail "tessarine --help printed no usage"
    QT_QPA_PLATFORM=offscreen timeout 60 "$prefix/bin/tessarine" --screenshot "$work/window.png" ||
      fail "the installed window did not start and close"
    [[ -s $work/window.png ]] || fail "the installed window saved no screenshot"
  fi
  echo "installed into $prefix: ${#expected[@]} files; tessarine-cli $version runs"
  ;;

desktop)
  prefix=$1
  need desktop-file-validate
  entry=$prefix/share/applications/tessarine.desktop
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed: $out"
  [[ -z $out ]] || fail "desktop-file-validate reports: $out"
  # The entry starts the installed program and names the installed icon.
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  icon_name=$(sed -n 's/^Icon=//p' "$entry")
  [[ -x $prefix/bin/$exec_name ]] || fail "Exec=$exec_name is not an installed program"
  [[ -f $prefix/share/icons/hicolor/scalable/apps/$icon_name.svg ]] ||
    fail "Icon=$icon_name is not an installed icon"
  echo "desktop entry valid: Exec=$exec_name Icon=$icon_name"
  ;;

man)
  prefix=$1
  need groff
  need man
  cli=$prefix/bin/tessarine-cli
  for page in "$prefix"/share/man/man1/*.1; do
    # Clean on groff's default device (PostScript) and on the terminals man formats for.
    for device in ps utf8 ascii; do
      warnings=$(groff -ww -z -man -T"$device" "$page" 2>&1) || fail "groff failed on $page: $warnings"
      [[ -z $warnings ]] || fail "groff -T$device warns about $page: $warnings"
    done
    text=$(MANWIDTH=200 man -l "$page" 2>"$work/man.err") || fail "man -l $page failed"
    [[ ! -s $work/man.err ]] || fail "man -l $page: $(cat "$work/man.err")"
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" FILES "SEE ALSO"; do
      grep -q "^$section\$" <<<"$text" || fail "$page has no $section section"
    done
  done
  # tessarine-cli's page names every command and every option that --help names, and its
  # exit statuses.
  text=$(MANWIDTH=200 man -l "$prefix/share/man/man1/tessarine-cli.1" 2>/dev/null)
  commands=$(help_commands "$cli")
  [[ -n $commands ]] || fail "no commands read from tessarine-cli --help"
  for command in $commands; do
    grep -qE "^   $command\$" <<<"$text" || fail "the manual page has no section for $command"
    for option in $(help_options "$cli" "$command"); do
      grep -qE -- "(^|[ ,])$option([ ,]|\$)" <<<"$text" ||
        fail "the manual page does not name $command's $option"
    done
  done
  for status in 0 2 3 4 100-127; do
    grep -A 100 '^EXIT STATUS' <<<"$text" | grep -qE "^ +$status( |\$)" ||
      fail "the manual page's EXIT STATUS has no $status"
  done
  grep -q -- "--rotate 0|r90|l90" <<<"$text" || fail "the manual page shows no choices for --rotate"
  echo "manual pages format cleanly and name every command and option"
  ;;

completion)
  prefix=$1
  cli=$prefix/bin/tessarine-cli
  script=$prefix/share/bash-completion/completions/tessarine-cli
  bash -n "$script" || fail "$script is not valid bash"
  # complete WORD...: the completions bash would offer for the last word.
  complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMPREPLY=(); _tessarine_cli; printf "%s\n" "${COMPREPLY[@]}"' _ "$script" "$@" | sort -u
  }
  sorted() { printf '%s\n' "$@" | sort -u; }
  commands=$(help_commands "$cli")
  got=$(complete_words tessarine-cli "" | grep -v '^-' || true)
  [[ $got == "$(sorted $commands)" ]] || fail "commands offered: $got; --help lists: $commands"
  got=$(complete_words tessarine-cli gb2)
  [[ $got == gb2312 ]] || fail "'gb2' completes to '$got', not gb2312"
  got=$(complete_words tessarine-cli gb)
  [[ $got == "$(sorted gb2312 gbk)" ]] || fail "'gb' completes to '$got', not gb2312 and gbk"
  for command in $commands; do
    got=$(complete_words tessarine-cli "$command" -)
    want=$(help_options "$cli" "$command")
    [[ $got == "$want" ]] || fail "$command: options offered differ from --help:
$(diff <(echo "$want") <(echo "$got"))"
    while read -r option choices; do
      got=$(complete_words tessarine-cli "$command" "$option" "")
      [[ $got == "$(sorted $choices)" ]] || fail "$command $option offers '$got', not '$choices'"
    done < <(help_choices "$cli" "$command")
  done
  # The fixed choices, after a space, after '=' and from a prefix.
  [[ $(complete_words tessarine-cli preview --rotate "") == "$(sorted 0 r90 l90)" ]] ||
    fail "--rotate does not offer 0, r90 and l90"
  [[ $(complete_words tessarine-cli gb2312 --rotate = l) == l90 ]] || fail "--rotate=l does not complete to l90"
  [[ $(complete_words tessarine-cli ascii --rotate r) == r90 ]] || fail "--rotate r does not complete to r90"
  # A number offers nothing; a file option offers files.
  [[ -z $(complete_words tessarine-cli preview --height "") ]] || fail "--height offers words"
  touch "$work/picture.png"
  [[ $(complete_words tessarine-cli preview --out "$work/pic") == "$work/picture.png" ]] ||
    fail "preview --out does not offer file names"
  echo "completion offers every command, option and fixed choice"
  ;;

*)
  fail "unknown check '$mode'"
  ;;
esac
