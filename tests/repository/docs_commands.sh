#!/usr/bin/env bash
# docs_commands.sh SOURCE_DIR
# Follows the README and the pages of docs/ as a new user would, on a fresh copy of the source
# tree (no build folder): every command of their ```sh code blocks runs as printed, in the order
# of the pages (README.md, docs/install.md, docs/using.md, then the others) and must succeed. A
# block's word after "sh" says how:
#   sh          run here, in the copy's top folder
#   sh display  starts the viewer: run on a private Xvfb, steered a little, ended with the key q,
#               and it must end with exit code 0
#   sh slow     a whole build, a test run or a benchmark, and sh browser, a page served until
#               Ctrl-C or a browser: left to the suite, which runs each of them
# Only what a test cannot do is changed, in the table below: `sudo` is left out, the install into
# /usr/local goes under DESTDIR, `~` is a home of the test's own (its path holds a space), the
# package is looked into rather than installed, and scripts/test.sh (the run this test belongs
# to) is not started again. Then every picture under docs/ that a command wrote again must be the
# very file kept there, and every link of those pages must lead to a file of the tree, and an
# anchor to a heading of its page.
check_name=docs_commands
source "$(dirname "$0")/../package/package_common.sh"

source_dir=$1
need_tool cpack cmake
need_tool dpkg-deb dpkg
need_tool Xvfb xvfb
need_tool xdotool xdotool
need_tool python3 python3
need_tool gzip gzip
work_folder
xvfb_pid=""
trap '[[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
tree=$work/tree
# A home whose path holds a space, as any folder name may: every command must cope with it.
home="$work/a home"
mkdir -p "$tree" "$home" "$work/root"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf -
cd "$tree"

# The pages in the order a new user reads them, then the others.
pages=(README.md docs/install.md docs/using.md)
for page in CONTRIBUTING.md docs/*.md; do
    [[ " ${pages[*]} " == *" $page "* ]] || pages+=("$page")
done

# Every link of the pages leads somewhere: a file or folder of the tree, relative to the page,
# and an anchor to a heading of the page it names (as the Markdown renderer makes its anchors).
python3 - "${pages[@]}" <<'EOF' || fail "a link of the README or docs/ leads nowhere (above)"
import os, re, sys

def outside_blocks(text):
    """The page's lines with those of its code blocks left empty."""
    out, inside = [], False
    for line in text.split("\n"):
        if line.startswith("```"):
            inside = not inside
            out.append("")
        else:
            out.append("" if inside else line)
    return out

def anchors(path):
    found = set()
    for line in outside_blocks(open(path, encoding="utf-8").read()):
        heading = re.match(r"#+ (.*)", line)
        if heading:
            words = re.sub(r"[^\w\- ]", "", heading.group(1).lower())
            found.add(words.replace(" ", "-"))
    return found

faults = []
for page in sys.argv[1:]:
    text = open(page, encoding="utf-8").read()
    for number, line in enumerate(outside_blocks(text), 1):
        # Inline code is no link.
        for target in re.findall(r"\]\(([^)\s]+)\)", re.sub(r"`[^`]*`", "", line)):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            named = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not os.path.exists(named):
                faults.append(f"{page}:{number}: {target}: there is no {named}")
            elif anchor and named.endswith(".md") and anchor not in anchors(named):
                faults.append(f"{page}:{number}: {target}: {named} has no heading #{anchor}")
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
EOF

# The code blocks' commands, a line each as "KIND<tab>COMMAND": a line ending in a backslash goes
# on in the next, and a comment after the command is left out.
commands_of() {
    awk '
        /^```/ {
            if (code) { code = 0; next }
            info = substr($0, 4)
            if (info ~ /^sh( |$)/) { code = 1; kind = info; sub(/^sh ?/, "", kind); if (kind == "") kind = "run" }
            next
        }
        code {
            line = $0
            if (line ~ /\\$/) { sub(/\\$/, "", line); held = held line; next }
            print kind "\t" held line
            held = ""
        }' "$1" | sed -E 's/[[:space:]]+#.*$//' | grep -v $'\t''[[:space:]]*$' || true
}

# Waits, for at most SECONDS, until COMMAND succeeds; fails naming WHAT otherwise.
wait_for() {
    local what=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || fail "no $what within $seconds s"
        sleep 0.1
    done
}

start_xvfb() {
    Xvfb -displayfd 3 -screen 0 640x480x24 -noreset -nolisten tcp 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for "display from Xvfb ($(cat "$work/xvfb.log" 2>/dev/null))" 60 test -s "$work/display"
    display=:$(head -1 "$work/display")
}

# The viewer's window, once it shows (its title names the world), or the end of its command.
window_or_end() {
    [[ -s $work/status ]] && return 0
    window=$(DISPLAY=$display xdotool search --name '^mirn - world of tick ' 2>/dev/null | head -1)
    [[ -n $window ]]
}

# Runs a command that starts the viewer on the private X screen: a few moves, then q, and the
# command must end with exit code 0. scripts/run.sh builds first, so the window may take minutes.
run_on_display() {
    local command=$1
    [[ -n $xvfb_pid ]] || start_xvfb
    rm -f "$work/status"
    (
        DISPLAY=$display HOME=$home bash -c "$command" >"$work/out" 2>"$work/err" && status=0 ||
            status=$?
        echo "$status" >"$work/status"
    ) &
    local pid=$!
    window=""
    wait_for "window of '$command' (it said: $(tail -3 "$work/err" 2>/dev/null))" 1500 window_or_end
    [[ -n $window ]] ||
        fail "$command ended with exit code $(cat "$work/status") before its window showed: $(tail -5 "$work/err")"
    for move in 1 2 3 4 5 6; do
        DISPLAY=$display xdotool mousemove_relative -- 6 -4
    done
    # The flight is meant to last a while (the pages' --at 2500 shows a moment 2.5 s in); nothing
    # is waited for here.
    sleep 3
    DISPLAY=$display xdotool key q
    wait_for "end of '$command' after the key q" 60 test -s "$work/status"
    wait "$pid"
    [[ $(cat "$work/status") == 0 ]] ||
        fail "$command ended with exit code $(cat "$work/status"): $(tail -5 "$work/err")"
}

run_as_printed() {
    local command=$1
    HOME=$home bash -c "$command" >"$work/out" 2>"$work/err" ||
        fail "$command failed: $(tail -5 "$work/err")"
}

ran=0
on_display=0
left=0
for page in "${pages[@]}"; do
    page_commands=$(commands_of "$page")
    [[ $page != README.md || -n $page_commands ]] || fail "README.md has no command in a sh block"
    while IFS=$'\t' read -r kind command; do
        [[ -n $kind ]] || continue
        case $kind in
        run) ;;
        display)
            run_on_display "$command"
            on_display=$((on_display + 1))
            ran=$((ran + 1))
            continue
            ;;
        slow | browser)
            left=$((left + 1))
            continue
            ;;
        *) fail "$page has a block of a kind this test does not know: sh $kind" ;;
        esac
        case $command in
        "scripts/run.sh")
            run_on_display "$command"
            on_display=$((on_display + 1))
            ;;
        "scripts/test.sh")
            # The run this test belongs to.
            left=$((left + 1))
            continue
            ;;
        "scripts/run.sh --help")
            scripts/run.sh --help >"$work/help.txt" 2>"$work/run.err" ||
                fail "scripts/run.sh --help failed: $(cat "$work/run.err")"
            [[ $(head -c 12 "$work/help.txt") == "usage: mirn " ]] ||
                fail "scripts/run.sh --help does not show the help first: $(head -3 "$work/help.txt")"
            [[ $(wc -l <"$work/run.err") -eq 1 ]] && grep -q "build/run-build.log" "$work/run.err" ||
                fail "scripts/run.sh must say in one line where the build's output went: $(cat "$work/run.err")"
            ;;
        "sudo cmake --install build/release")
            DESTDIR=$work/root cmake --install build/release >"$work/log" 2>&1 ||
                fail "$command: $(cat "$work/log")"
            [[ -x $work/root/usr/local/bin/mirn && -f $work/root/usr/local/share/man/man6/mirn.6.gz ]] ||
                fail "$command installed no mirn or no manual page"
            ;;
        "cmake --install build/release --prefix ~/.local")
            run_as_printed "$command"
            [[ -x $home/.local/bin/mirn-snapshot ]] || fail "$command installed no mirn-snapshot"
            "$home/.local/bin/mirn" --version >/dev/null || fail "the installed mirn does not run"
            ;;
        "sudo xargs -d '\n' rm -- < build/release/install_manifest.txt")
            run_as_printed "${command#sudo }"
            found=$(find "$home/.local" -type f | head -3)
            [[ -z $found ]] || fail "$command left files behind: $found"
            ;;
        "sudo apt install ./build/release/mirn_*.deb")
            packages=(build/release/mirn_*.deb)
            [[ ${#packages[@]} -eq 1 && -f ${packages[0]} ]] || fail "no build/release/mirn_*.deb to install"
            listing=$(dpkg-deb -c "${packages[0]}") || fail "dpkg-deb cannot read ${packages[0]}"
            grep -q ' ./usr/games/mirn$' <<<"$listing" || fail "${packages[0]} holds no /usr/games/mirn"
            ;;
        "sudo apt remove mirn") ;;
        "build/release/mirn-snapshot --tick 31337 --camera 1000,1000 --icon N -o mirn.png")
            run_as_printed "${command/--icon N/--icon 16}"
            [[ $(png_size mirn.png) == "16 16" ]] || fail "the icon is not 16 x 16"
            ;;
        sudo\ *) fail "$page has a command with sudo this test does not know: $command" ;;
        *) run_as_printed "$command" ;;
        esac
        ran=$((ran + 1))
    done <<<"$page_commands"
done
[[ $on_display -ge 1 && $ran -ge 10 ]] ||
    fail "only $ran commands ran ($on_display on a display): the pages' blocks were not read"

# The pictures the commands wrote again are the very files kept under docs/.
for picture in docs/*.png docs/*.gif; do
    cmp -s "$picture" "$source_dir/$picture" ||
        fail "$picture is not what the command beside it in docs/ makes today"
done

echo "docs_commands: $ran commands of the README and docs/ ran as printed ($on_display on a" \
    "virtual X screen), $left left to the suite (slow or browser); every link leads to its file"
