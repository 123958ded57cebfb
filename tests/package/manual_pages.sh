#!/usr/bin/env bash
# manual_pages.sh OUT_DIR VERSION SOURCE_DIR
# Checks the installed manual pages (the tree install_tree.sh left in OUT_DIR/destdir): man
# renders each without a warning, names the project's version and the copyright line and licence
# of SOURCE_DIR/LICENSE, and has an item for exactly the options the program's own --help lists
# (which lists exactly those of the program's option table: the option tests hold it to it), and
# --help names the page; and mirn(6), where mirn --help sends a reader of the flight format,
# describes every line of it.
check_name=manual_pages
source "$(dirname "$0")/package_common.sh"

prefix_dir=$1/destdir$prefix
version=$2
need_tool man man-db
read_licence "$3"

for row in "mirn 6" "mirn-snapshot 1"; do
    read -r program section <<<"$row"
    page=$prefix_dir/share/man/man$section/$program.$section.gz
    [[ -f $page ]] || fail "$page is missing: the test install_tree makes it"
    warnings=$1/$program.warnings
    rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$warnings") ||
        fail "man -l $page failed: $(cat "$warnings")"
    [[ ! -s $warnings ]] || fail "man -l $page warns: $(cat "$warnings")"
    # man renders hyphens and quotes as the terminal's own characters; compare in plain ASCII.
    rendered=$(echo "$rendered" | sed 's/‐/-/g; s/−/-/g')
    grep -q "^NAME" <<<"$rendered" || fail "$page has no NAME section"
    grep -q "mirn $version" <<<"$rendered" || fail "$page does not name version $version"
    copyright=$(awk '/^COPYRIGHT$/ { inside = 1; next } /^[A-Z]/ { inside = 0 } inside' <<<"$rendered" |
                tr -s ' \n' '  ')
    grep -qF "$copyright_line. Released under the $licence_name licence" <<<"$copyright" ||
        fail "$page's COPYRIGHT section does not give '$copyright_line' and the $licence_name licence"
    # The page is the options' reference: the options --help lists at the start of its lines
    # (each spelling: -o and --output) are exactly the tags of the items of the page's OPTIONS
    # section (the line after each .TP), no fewer and no more.
    options=$("$prefix_dir/bin/$program" --help | grep -oE -- '^ +(-[a-z], )?--[a-z][a-z-]*' |
              tr ',' '\n' | tr -d ' ' | sort -u)
    [[ -n $options ]] || fail "$program --help lists no options"
    items=$(zcat "$page" | awk '/^\.SH / { inside = ($0 == ".SH OPTIONS"); next }
                                inside && tag { print; tag = 0 } inside && /^\.TP/ { tag = 1 }' |
            sed 's/\\-/-/g' | grep -oE -- '(^|[ "])--?[a-z][a-z-]*' | tr -d ' "' | sort -u)
    for option in $(comm -23 <(echo "$options") <(echo "$items")); do
        fail "$page has no item for $option, which $program --help lists"
    done
    for option in $(comm -13 <(echo "$options") <(echo "$items")); do
        fail "$page has an item for $option, which $program --help does not list"
    done
    grep -q "manual page $program($section)" <(tr -s ' \n' '  ' < <("$prefix_dir/bin/$program" --help)) ||
        fail "$program --help does not send its reader to the manual page $program($section)"
    # A refusal's line ends with the usage only for a bad option or value: no page may say
    # that the others are followed by it.
    ! tr -s ' \n' '  ' <<<"$rendered" | grep -qiE 'followed by the usage' ||
        fail "$page says a refusal is followed by the usage; only a bad option's line ends with it"
    echo "manual_pages: $page renders cleanly and describes $(echo $options | wc -w) options"
done

# mirn --help sends a reader of the flight format to mirn(6): the page's FLIGHT FILES section
# must describe every line the installed format document lists.
help=$("$prefix_dir/bin/mirn" --help)
grep -q 'manual page mirn(6)' <<<"$help" || fail "mirn --help no longer names mirn(6) for the format"
format_doc=$prefix_dir/share/doc/mirn/docs/flight-files.md
[[ -f $format_doc ]] || fail "$format_doc is missing: the test install_tree makes it"
section=$(MANWIDTH=80 man -l "$prefix_dir/share/man/man6/mirn.6.gz" 2>/dev/null | sed 's/‐/-/g; s/−/-/g' |
          awk '/^FLIGHT FILES$/ { inside = 1; next } /^[A-Z]/ { inside = 0 } inside')
[[ -n $section ]] || fail "mirn(6) has no FLIGHT FILES section, which mirn --help points to"
words=$(grep -oE '^\| `[a-z-]+' "$format_doc" | sed 's/^| `//' | sort -u)
[[ -n $words ]] || fail "$format_doc lists no lines"
for word in $words; do
    grep -qE "^ {7}$word( |$)" <<<"$section" || fail "mirn(6)'s FLIGHT FILES has no item for the line '$word'"
done
echo "manual_pages: mirn(6) describes every line of the flight format ($(echo $words | wc -w))"
