#!/usr/bin/env bash
# End-to-end operator scenarios: the real merleg program on a fresh site, on a virtual X display, with the
# indicator emulator as the scale, driven only through its windows with xdotool. The outcome is read from
# outside once the program has ended: the site's databases with isql-fb, the saved PDF with pdftotext, the
# export folder. A picture of every window passed is left in the screenshot folder.
#
#   run-scenarios.sh --bin BUILD/bin --grab BUILD/tests/merleg-e2e-grab --shots FOLDER SCENARIO...
#   SCENARIO: grain, language, auto, settlement (or all)
# Ends with 77 (skipped) when Xvfb, xdotool, isql-fb or pdftotext is missing.
set -uo pipefail

bin=
grab=
shots=
scenarios=()
while [ $# -gt 0 ]; do
    case "$1" in
    --bin) bin=$2; shift 2 ;;
    --grab) grab=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    all) scenarios+=(grain language auto settlement); shift ;;
    *) scenarios+=("$1"); shift ;;
    esac
done
if [ -z "$bin" ] || [ -z "$grab" ] || [ -z "$shots" ] || [ ${#scenarios[@]} -eq 0 ]; then
    echo "usage: run-scenarios.sh --bin BUILD/bin --grab GRABBER --shots FOLDER grain|language|auto|settlement|all" >&2
    exit 2
fi
for tool in Xvfb xdotool isql-fb pdftotext; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/debian-packages.txt lists what the end-to-end tests need)"
        exit 77
    fi
done
for program in "$bin/merleg" "$bin/merleg-indicator-emulator" "$grab"; do
    [ -x "$program" ] || { echo "FAILED: $program is missing; build it first" >&2; exit 1; }
done
mkdir -p "$shots"
# The program runs in the scenario's folder: paths given on the command line must not depend on it.
bin=$(cd "$bin" && pwd)
grab=$(cd "$(dirname "$grab")" && pwd)/$(basename "$grab")

work=$(mktemp -d "${TMPDIR:-/tmp}/merleg-e2e.XXXXXX")
xvfb_pid=
emulator_pid=
merleg_pid=
feeder_pid=
# Processes started here are ended by their own ids; the work folder goes unless the run failed.
cleanup() {
    local rc=$?
    for pid in $merleg_pid $emulator_pid $feeder_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    if [ $rc -eq 0 ]; then rm -rf "$work"; else echo "the work folder stays for a look: $work"; fi
}
trap cleanup EXIT

fail() {
    echo "FAILED [$scenario]: $*" >&2
    [ -n "${DISPLAY:-}" ] && "$grab" root "$work/failure-$scenario.png" 2>/dev/null &&
        echo "the screen at the failure: $work/failure-$scenario.png" >&2
    [ -f "$work/merleg.log" ] && sed 's/^/  merleg: /' "$work/merleg.log" >&2
    exit 1
}
step() { echo "[$scenario] $*"; }

# The virtual display: Xvfb picks a free number and tells it on the given descriptor.
exec 5<> <(:)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -nolisten unix-abstract >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u 5 display || { cat "$work/xvfb.log" >&2; echo "FAILED: Xvfb did not start" >&2; exit 1; }
exec 5<&-
export DISPLAY=":$display"
# The program needs a real display here, whatever the window tests around it use; its single-copy lock and its
# temporary files stay in the work folder.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$TMPDIR" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# ---- windows ---------------------------------------------------------------------------------------------

# Waits until a visible window whose whole title matches the pattern exists and prints its id; a window
# given as the third argument does not count (a window opened over another of the same title).
wait_window() {
    local pattern=$1 timeout=${2:-20} other=${3:-none} waited=0 id
    while :; do
        id=$(xdotool search --onlyvisible --name "^(${pattern})\$" 2>/dev/null | grep -vx "$other" | tail -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        [ -n "$merleg_pid" ] && ! kill -0 "$merleg_pid" 2>/dev/null && return 1
        ((waited++ >= timeout * 10)) && return 1
        sleep 0.1
    done
}
# The same, failing the scenario when none comes; the id is left in $win (a failure inside $(...) would only
# end the subshell).
win=
window_or_fail() { win=$(wait_window "$1" "${2:-20}" "${3:-none}") || fail "no window titled \"$1\" appeared"; }

wait_gone() {
    local id=$1 waited=0
    while xdotool getwindowname "$id" >/dev/null 2>&1 &&
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$id"; do
        ((waited++ >= 200)) && fail "window $id ($2) did not close"
        sleep 0.1
    done
}

focus() { xdotool windowfocus --sync "$1" 2>/dev/null || fail "cannot focus window $1"; }
keys() { xdotool key --delay 40 "$@"; }
typed() { xdotool type --delay 25 "$1"; }

# Clicks a point of a window given from its right (negative x) or left edge and its bottom (negative y) or top.
click_at() {
    local id=$1 x=$2 y=$3 w h
    eval "$(xdotool getwindowgeometry --shell "$id")"
    w=$WIDTH h=$HEIGHT
    ((x < 0)) && x=$((w + x))
    ((y < 0)) && y=$((h + y))
    focus "$id"
    xdotool mousemove --window "$id" "$x" "$y" click 1
}

# Where the main window's side bar keeps its buttons, from its top right and bottom right corners.
side_overview=(-106 148)  # "Áttekintés" on the home page
side_closed=(-137 204)    # the list kind "befejezett"
side_settlement=(-106 346) # "elszámolás"
side_auto=(-106 447)      # "auto mód"
list_intake=(225 -103)    # the list's movement filter "bevétel", from the bottom left
side_exit=(-39 -89)
flag_hu=(-172 -45)
flag_ro=(-106 -45)
flag_en=(-39 -45)

shot() {
    # Lets the window paint what the last key changed before the picture is taken.
    sleep 0.3
    "$grab" "$1" "$shots/$2.png" 2>/dev/null || fail "no picture of window $1 ($2)"
}

# ---- the site ----------------------------------------------------------------------------------------------

site=
sql() { isql-fb -q -ch UTF8 -user SYSDBA "$@"; }
# One value of a query on a database of the site ("merleg" or "vk"), without blanks around it.
sql_value() {
    printf 'SET HEADING OFF;\n%s;\n' "$2" | sql "$site/$1.fdb" 2>&1 | sed '/^[[:space:]]*$/d' | head -n1 |
        sed 's/^[[:space:]]*//;s/[[:space:]]*$//'
}
set_param() {
    printf "UPDATE OR INSERT INTO TPAR (KOD, ERTEK) VALUES ('%s', '%s') MATCHING (KOD);\nCOMMIT;\n" "$1" "$2" |
        sql "$site/vk.fdb" || fail "cannot set the parameter $1"
}
set_setting() { sed -i "s|^$1=.*|$1=$2|" "$site/vkp.ini"; }
add_setting() { sed -i "/^\[merleg\]/a $1=$2" "$site/vkp.ini"; }

new_site() {
    site="$work/$scenario/site"
    mkdir -p "$work/$scenario"
    "$bin/merleg" "/P:$site" /INIT >"$work/init.log" 2>&1 || { cat "$work/init.log" >&2; fail "INIT failed"; }
    # The scale: a polled RINSTRUM indicator on the emulator's pseudo-terminal, named for this run because the
    # serial port is locked by the last part of its path.
    scale_link="$work/$scenario/tty-e2e-$$-$scenario"
    set_setting type RINSTRUM
    set_setting com "$scale_link"
    set_setting auto 0
    # The goods of a grain intake: a partner, a carrier, wheat, the intake movement with drying, and a
    # known truck that brings its partner and carrier.
    sql "$site/merleg.fdb" <<'EOF' || fail "cannot fill in the master data"
INSERT INTO TPARTNER (PARTNERNEV, AKTIV) VALUES ('Gabona Kft', 1);
INSERT INTO TPARTNER (PARTNERNEV, AKTIV) VALUES ('Fuvar Bt', 1);
INSERT INTO TCIKK (CIKKNEV, MEGYS, VIZ, VIZFAKTOR, AKTIV) VALUES ('Búza', 't', 14, 0, 1);
INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZARIT, DB, KONTENER, KALO, AKTIV)
    VALUES ('BESZ', 'Gabona betárolás', 'B', 1, 0, 0, 0, 1);
INSERT INTO TGK (FRSZ, PARTNER, FUVAR, AKTIV) VALUES ('RST-404', 1, 2, 1);
COMMIT;
EOF
}

# The emulator reads a new weight script from a pipe kept open for the whole scenario.
start_emulator() {
    local fifo="$work/$scenario/emulator.in"
    rm -f "$fifo" && mkfifo "$fifo"
    sleep 100000 >"$fifo" &
    feeder_pid=$!
    "$bin/merleg-indicator-emulator" --link "$scale_link" "$@" --stdin <"$fifo" >"$work/$scenario/emulator.log" 2>&1 &
    emulator_pid=$!
    exec 6>"$fifo"
    local waited=0
    until [ -e "$scale_link" ]; do
        ((waited++ >= 100)) && fail "the indicator emulator did not start"
        sleep 0.1
    done
}
# Hands the emulator a new script and waits until it says it plays it.
scale_shows() {
    echo "$1" >&6
    local waited=0
    until grep -qF "script: $1" "$work/$scenario/emulator.log"; do
        ((waited++ >= 100)) && fail "the indicator emulator did not take the script \"$1\""
        sleep 0.1
    done
}

stop_emulator() {
    exec 6>&-
    kill "$emulator_pid" "$feeder_pid" 2>/dev/null
    wait "$emulator_pid" "$feeder_pid" 2>/dev/null
    emulator_pid='' feeder_pid=''
}

start_merleg() {
    # Started in the scenario's folder, where its file dialogs open.
    (cd "$work/$scenario" && exec "$bin/merleg" "/P:$site") >"$work/merleg.log" 2>&1 &
    merleg_pid=$!
    window_or_fail "Mérleg" 60 && main=$win
    focus "$main"
}

# The operator leaves with the side bar's exit button; the program must end by itself.
stop_merleg() {
    click_at "$main" "${side_exit[@]}"
    local waited=0
    while kill -0 "$merleg_pid" 2>/dev/null; do
        ((waited++ >= 200)) && fail "merleg did not end after its exit button"
        sleep 0.1
    done
    wait "$merleg_pid"
    local rc=$?
    merleg_pid=
    [ $rc -eq 0 ] || fail "merleg ended with $rc"
}

expect_eq() {
    [ "$2" = "$3" ] || fail "$1: expected \"$3\", found \"$2\""
    step "  $1 = $3"
}

# Saves the report shown in the preview window as PDF through its save dialog and closes the preview.
save_preview_as_pdf() {
    local preview=$1 pdf=$2
    focus "$preview"
    keys ctrl+s
    local dialog
    window_or_fail "Save File" && dialog=$win
    shot "$dialog" "$3-save"
    focus "$dialog"
    typed "$pdf"
    keys Return
    local waited=0
    until [ -s "$pdf" ]; do
        ((waited++ >= 100)) && fail "the preview wrote no $pdf"
        sleep 0.1
    done
    wait_gone "$dialog" "save dialog"
    focus "$preview"
    keys Escape
    wait_gone "$preview" "preview"
}

# The PDF's text with the no-break spaces of the thousands separators made plain.
pdf_text() { pdftotext -layout "$1" - | sed 's/\xc2\xa0/ /g;s/\xe2\x80\xaf/ /g'; }
expect_in_pdf() {
    local text=$1 shown
    shift
    for shown in "$@"; do
        grep -qF -- "$shown" <<<"$text" || fail "the PDF does not show \"$shown\":
$text"
    done
}

# ---- scenarios ---------------------------------------------------------------------------------------------

# A grain delivery: the loaded truck gets a new ticket with its gross from the scale, comes back empty, its
# tare is weighed on the list, the ticket is closed and printed; the printout is saved as PDF and the closing
# writes the ticket's export file.
scenario_grain() {
    new_site
    local export_dir="$work/$scenario/export" pdf="$work/$scenario/ticket.pdf"
    mkdir -p "$export_dir"
    set_param export.mjegy-csv "$export_dir"
    set_param prt.tisztasuly 1
    set_param prt.vizszemet 1
    start_emulator --type RINSTRUM --auto 0 "stable 24000"
    start_merleg
    shot "$main" grain-1-main

    step "the loaded truck: a new ticket"
    keys Insert
    local ticket
    window_or_fail "Mérlegjegy" && ticket=$win
    focus "$ticket"
    shot "$ticket" grain-2-ticket-new
    # The article has the focus; the plate brings the vehicle's partner and carrier.
    keys Tab && typed "rst-404" && keys Return
    typed "BESZ" && keys Return
    keys shift+Tab shift+Tab shift+Tab
    typed "Bú" && keys Return
    keys Tab Tab Tab Tab
    typed "2" && keys Return
    typed "18" && keys Return
    keys ctrl+b
    shot "$ticket" grain-3-ticket-weighed
    keys F2
    wait_gone "$ticket" "ticket window"
    shot "$main" grain-4-list-open

    step "the empty truck: the tare weighed on the list, then closing with printing"
    scale_shows "stable 14000"
    focus "$main"
    keys ctrl+t
    local closing
    window_or_fail "Mérlegjegy lezárása" && closing=$win
    shot "$closing" grain-5-closing
    focus "$closing"
    keys Return
    local preview year
    year=$(date +%y)
    window_or_fail "Mérlegjegy: $year/0001" && preview=$win
    shot "$preview" grain-6-preview
    save_preview_as_pdf "$preview" "$pdf" grain-7
    # The closed ticket in the list of closed tickets.
    click_at "$main" "${side_closed[@]}"
    shot "$main" grain-8-list-closed
    stop_merleg
    stop_emulator

    step "checking the site from outside"
    local id
    id=$(sql_value merleg "SELECT MAX(MERLEGID) FROM TMERLEG")
    expect_eq "tickets" "$(sql_value merleg "SELECT COUNT(*) FROM TMERLEG")" 1
    expect_eq "state" "$(sql_value merleg "SELECT FLAG || '/' || MEV || '/' || MSRSZ FROM TMERLEG WHERE MERLEGID=$id")" \
        "C/$(date +%Y)/1"
    expect_eq "weights" \
        "$(sql_value merleg "SELECT BTTO || ' ' || TARA || ' ' || NETTO || ' ' || KEZIBTTO || KEZITARA FROM TMERLEG")" \
        "24000 14000 10000 00"
    expect_eq "deductions" \
        "$(sql_value merleg "SELECT ROSTA || ' ' || VIZELVONAS || ' ' || TISZTA FROM TMERLEG")" "200 456 9344"
    expect_eq "goods" "$(sql_value merleg "SELECT t.FRSZ || '|' || p.PARTNERNEV || '|' || f.PARTNERNEV || '|' || \
c.CIKKNEV || '|' || m.ROVIDNEV FROM TMERLEG t JOIN TPARTNER p ON p.PARTNERID=t.PARTNER \
JOIN TPARTNER f ON f.PARTNERID=t.FUVAR JOIN TCIKK c ON c.CIKKID=t.CIKK JOIN TMNEM m ON m.MNEMID=t.MNEM")" \
        "RST-404|Gabona Kft|Fuvar Bt|Búza|BESZ"

    local text
    text=$(pdf_text "$pdf")
    expect_in_pdf "$text" "Mérlegjegy $year/0001" "lezárt" "RST-404" "Gabona Kft" "Fuvar Bt" "Búza" \
        "Gabona betárolás" "24 000 kg" "14 000 kg" "10 000 kg" "9 344 kg"
    step "  the PDF shows the closed ticket"

    local files
    files=$(ls "$export_dir")
    expect_eq "export files" "$files" "$year-0001.CSV"
    local line
    line=$(iconv -f WINDOWS-1250 -t UTF-8 "$export_dir/$files" | tr -d '\r')
    [[ "$line" == "$year/0001;B;24000;14000;10000;"* ]] || fail "the export file holds \"$line\""
    step "  the export file holds $line"
}

# The language changes while the program runs: the main window and every window opened afterwards speak it.
scenario_language() {
    new_site
    start_emulator --type RINSTRUM --auto 0 "stable 0"
    start_merleg
    local expect
    for expect in "en Weighbridge Weighing ticket" "ro Cântar Tichet de cântărire" "hu Mérleg Mérlegjegy"; do
        local code=${expect%% *} rest=${expect#* } caption
        # The main window's caption is one word in every language; the ticket window's is the rest.
        caption=${rest%% *}
        local ticket_caption=${rest#* } flag
        case $code in
        en) flag=("${flag_en[@]}") ;;
        ro) flag=("${flag_ro[@]}") ;;
        *) flag=("${flag_hu[@]}") ;;
        esac
        step "switching to $code"
        click_at "$main" "${flag[@]}"
        window_or_fail "$caption" 10 && main=$win
        shot "$main" "language-$code-main"
        focus "$main"
        keys Insert
        local ticket
        window_or_fail "$ticket_caption" && ticket=$win
        shot "$ticket" "language-$code-ticket"
        focus "$ticket"
        keys Escape
        wait_gone "$ticket" "ticket window"
    done
    stop_merleg
    stop_emulator
    # A new ticket left with Escape writes nothing.
    expect_eq "tickets" "$(sql_value merleg "SELECT COUNT(*) FROM TMERLEG")" 0
}

# Automatic weighing of three trucks: the template is filled in the automatic weighing window, the emulator
# drives a queue of three trucks over the scale, and each truck leaves one open ticket with its own weight;
# the lamps switch on the emulator's control lines.
scenario_auto() {
    new_site
    set_setting auto 1
    add_setting automerlegel.mereslampaido 1
    add_setting automerlegel.meresido 1
    add_setting automerlegel.tures 0
    add_setting automerlegel.kuszob 3000
    start_emulator --type RINSTRUM --auto 1 --period 100 "stable 0"
    start_merleg
    click_at "$main" "${side_overview[@]}"
    click_at "$main" "${side_auto[@]}"
    local auto
    window_or_fail "Automata mérlegelés" && auto=$win
    shot "$auto" auto-1-window

    step "the template: wheat into the store on the known truck"
    focus "$auto"
    # The start button has the focus when the window opens; the template button stands before it.
    keys shift+Tab space
    local template
    window_or_fail "Mérlegjegy" && template=$win
    focus "$template"
    # Enter takes a field's match and goes on to the next field.
    typed "Bú" && keys Return
    typed "rst-404" && keys Return
    typed "BESZ" && keys Return
    shot "$template" auto-2-template
    keys F2
    wait_gone "$template" "template window"
    focus "$auto"
    shot "$auto" auto-3-template-taken

    step "three trucks drive over the scale"
    keys Tab space
    scale_shows "queue 24500 18000 31200 stay 3 gap 2.5"
    # The may-go lamp goes off when a weighed truck has left; the third time the queue is through.
    local waited=0
    until [ "$(grep -c '^line DTR 0' "$work/$scenario/emulator.log")" -ge 3 ]; do
        ((waited++ >= 600)) && fail "the three trucks were not weighed in a minute; the emulator saw:
$(cat "$work/$scenario/emulator.log")"
        sleep 0.1
    done
    shot "$auto" auto-4-three-weighed
    # Stopped with the same button, then back to the list.
    focus "$auto"
    keys space Escape
    wait_gone "$auto" "automatic weighing window"
    shot "$main" auto-5-list
    stop_merleg
    stop_emulator

    step "checking the site from outside"
    expect_eq "tickets" "$(sql_value merleg "SELECT COUNT(*) FROM TMERLEG")" 3
    expect_eq "gross weights in order" \
        "$(sql_value merleg "SELECT CAST(LIST(BTTO, ' ') AS VARCHAR(200)) FROM (SELECT BTTO FROM TMERLEG ORDER BY MERLEGID)")" \
        "24500 18000 31200"
    expect_eq "open tickets from the template" \
        "$(sql_value merleg "SELECT COUNT(*) FROM TMERLEG WHERE COALESCE(FLAG, '')='' AND FRSZ='RST-404' \
AND CIKK=1 AND MNEM=1 AND PARTNER=1 AND NETTO=BTTO AND TARA=0")" 3
    # Per truck the measuring lamp (RTS) went on, then off with the may-go lamp (DTR) on, and that went off.
    local lamps
    lamps=$(sed -n 's/^line \(RTS\|DTR\) \([01]\)$/\1 \2/p' "$work/$scenario/emulator.log" | paste -sd, -)
    local truck="RTS 1,RTS 0,DTR 1,DTR 0"
    [[ "$lamps" == *"$truck,$truck,$truck"* ]] || fail "the lamps switched $lamps"
    step "  the lamps switched for each truck"
}

# The settlement sheet of a partner's wheat intake: the closed intake tickets listed, the sheet opened from the
# list, printed and saved as PDF.
scenario_settlement() {
    new_site
    # Two wheat deliveries of the partner closed today, with the deductions their weighings gave.
    local y
    y=$(date +%Y)
    sql "$site/merleg.fdb" <<EOF || fail "cannot store the closed tickets"
INSERT INTO TMERLEG (MEV, MSRSZ, FLAG, FRSZ, CIKK, MNEM, MNEMTIPUS, PARTNER, FUVAR, BTTO, TARA, LEVONAS, NETTO,
    SZARITALG, VIZ, SZEMET, ELOROSTA, ROSTA, VIZELVONAS, TISZTA, BTTOIDO, TARAIDO, KEZIBTTO, KEZITARA, CRIDO, PRINTIDO)
    VALUES ($y, 1, 'C', 'RST-404', 1, 1, 'B', 1, 2, 24000, 14000, 0, 10000, 1, 18, 2, 0, 200, 456, 9344,
    'NOW', 'NOW', 0, 0, 'NOW', 'NOW');
INSERT INTO TMERLEG (MEV, MSRSZ, FLAG, FRSZ, CIKK, MNEM, MNEMTIPUS, PARTNER, FUVAR, BTTO, TARA, LEVONAS, NETTO,
    SZARITALG, VIZ, SZEMET, ELOROSTA, ROSTA, VIZELVONAS, TISZTA, BTTOIDO, TARAIDO, KEZIBTTO, KEZITARA, CRIDO, PRINTIDO)
    VALUES ($y, 2, 'C', 'RST-404', 1, 1, 'B', 1, 2, 24000, 14000, 0, 10000, 1, 18, 2, 0, 200, 456, 9344,
    'NOW', 'NOW', 0, 0, 'NOW', 'NOW');
COMMIT;
EOF
    local pdf="$work/$scenario/settlement.pdf"
    start_emulator --type RINSTRUM --auto 0 "stable 0"
    start_merleg
    click_at "$main" "${side_overview[@]}"
    click_at "$main" "${side_closed[@]}"
    # The sheet settles intake only: the list's movement filter "bevétel".
    click_at "$main" "${list_intake[@]}"
    shot "$main" settlement-1-list
    click_at "$main" "${side_settlement[@]}"
    local sheet
    window_or_fail "Terményelszámolólap" && sheet=$win
    shot "$sheet" settlement-2-sheet
    focus "$sheet"
    # Printing is the sheet's default button.
    keys Return
    local preview
    # The preview bears the sheet's title too.
    window_or_fail "Terményelszámolólap" 20 "$sheet" && preview=$win
    shot "$preview" settlement-3-preview
    save_preview_as_pdf "$preview" "$pdf" settlement-4
    focus "$sheet"
    keys Escape
    wait_gone "$sheet" "settlement sheet"
    stop_merleg
    stop_emulator

    step "checking the printed sheet"
    local text
    text=$(pdf_text "$pdf")
    expect_in_pdf "$text" "Gabona Kft" "Búza" "20 000" "18 688"
    step "  the PDF settles 20 000 kg received and 18 688 kg clean"
}

for scenario in "${scenarios[@]}"; do
    declare -F "scenario_$scenario" >/dev/null || { echo "no scenario $scenario" >&2; exit 2; }
    started=$SECONDS
    step "starting"
    "scenario_$scenario"
    step "passed in $((SECONDS - started)) s"
done
