#!/usr/bin/env bash
# A private CUPS server with two printers, for the tests that print through
# a real print queue: a PDF printer (the default), and a photo printer whose
# driver (tests/data/ppd/zolleta-photo.ppd) offers 300, 600 and 720 dpi and
# whose filters turn each job into CUPS raster. It listens only on a socket in the given
# folder and keeps its configuration, spool and logs there, so it neither
# needs nor disturbs a CUPS server that may already run on the machine.
#
#   cups_fixture.sh start DIR   starts it; prints CUPS_SERVER=, PRINTER= and
#                               PDF_FOLDER= lines (where cups-pdf puts the
#                               printed files of the calling user), and
#                               PHOTO_PRINTER= and JOBS_FOLDER= lines: for
#                               each job N of the photo printer the folder
#                               gets job-N.document (the document as it
#                               arrived), job-N.ras (the raster the queue's
#                               filters made of it) and, last, once both are
#                               whole, job-N.options (the job's options as
#                               the backend was given them, one line);
#                               INK_PRINTER= names a queue of the same
#                               driver and backend that, once it has printed
#                               a job, reports its ink levels (cyan low);
#                               BORDERLESS_PRINTER= (a printer with plain
#                               and borderless sizes, starting borderless,
#                               tests/data/ppd/zolleta-borderless.ppd) and,
#                               when Gutenprint is installed,
#                               GUTENPRINT_PRINTER= (an Epson photo printer
#                               whose driver prints borderless as its option
#                               StpFullBleed); both keep their jobs in
#                               JOBS_FOLDER as the photo printer does
#   cups_fixture.sh stop DIR    stops it
#
# With ZOLLETA_CUPS_COLORD=1 in the environment, start also starts a system
# bus of its own (a dbus-daemon on a socket in DIR) and colord on it, with
# a database of its own in DIR, starts the server on that bus so that it
# registers each queue with that colord, and adds a colour printer whose
# driver (tests/data/ppd/zolleta-colour.ppd) gives colord the profile that
# swaps red and green; it then also prints DBUS_SYSTEM_BUS_ADDRESS= and
# COLOUR_PRINTER= lines. Without colord, or where a mount namespace of our
# own cannot be made, it exits with 77.
#
# Exit status 77 means no CUPS server can be started here; the caller then
# skips. Any other failure (the PDF printer's driver missing, the queue not
# created) is an error.
set -uo pipefail
# cupsd and lpadmin live in sbin, which a plain user's PATH may lack.
export PATH="$PATH:/usr/sbin:/sbin"

printer=ZolletaPDF
photo_printer=ZolletaPhoto
ink_printer=ZolletaInk
here=$(cd "$(dirname "$0")" && pwd)
photo_ppd="$here/../data/ppd/zolleta-photo.ppd"
colour_printer=ZolletaColour
colour_ppd="$here/../data/ppd/zolleta-colour.ppd"
with_colord=${ZOLLETA_CUPS_COLORD:-0}
borderless_printer=ZolletaBorderless
borderless_ppd="$here/../data/ppd/zolleta-borderless.ppd"
gutenprint_printer=ZolletaGutenprint
gutenprint_driver=/usr/lib/cups/driver/gutenprint.5.3
gutenprint_model="gutenprint.5.3://escp2-r2400/expert"
command=${1:-}
dir=${2:-}
if [ -z "$command" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi

stop_process() {
  local pid_file=$1
  if [ -f "$pid_file" ]; then
    pid=$(cat "$pid_file")
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    rm -f "$pid_file"
  fi
}

stop() {
  if [ -f "$dir/instance" ]; then
    rm -f "/etc/cups/cups-pdf-$(cat "$dir/instance").conf"
    rm -f "$dir/instance"
  fi
  stop_process "$dir/cupsd.pid"
  stop_process "$dir/colord.pid"
  stop_process "$dir/bus.pid"
}

if [ "$command" = stop ]; then
  stop
  exit 0
fi
if [ "$command" != start ]; then
  echo "unknown command: $command" >&2
  exit 2
fi

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
if [ ! -x "$cupsd" ]; then
  echo "skipped: cupsd is not installed" >&2
  exit 77
fi
# cupsd hands jobs to the cups-pdf backend as root and to the filters as lp;
# without root it cannot run the PDF printer at all.
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: a CUPS server with the PDF printer needs root" >&2
  exit 77
fi
backend=/usr/lib/cups/backend/cups-pdf
if [ ! -e "$backend" ]; then
  echo "error: the cups-pdf backend is missing (package printer-driver-cups-pdf)" >&2
  exit 1
fi

# A system bus and colord of our own: the machine's colord database is left
# alone (colord keeps it in a fixed folder, so it runs in a mount namespace
# where that folder is one of ours), and a machine without a system bus
# needs none.
start_colord() {
  local colord=/usr/libexec/colord
  if [ ! -x "$colord" ] || ! command -v dbus-daemon >/dev/null || ! command -v unshare >/dev/null; then
    echo "skipped: colord or dbus-daemon is not installed" >&2
    return 77
  fi
  mkdir -p "$dir/colord"
  cat > "$dir/bus.conf" <<BUS
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
BUS
  if ! dbus-daemon --config-file="$dir/bus.conf" --fork --print-pid >"$dir/bus.pid" 2>"$dir/log/bus.err"; then
    echo "skipped: a private system bus could not be started: $(cat "$dir/log/bus.err")" >&2
    return 77
  fi
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/bus.sock"
  setsid unshare --mount sh -c "mount --bind '$dir/colord' /var/lib/colord && exec '$colord'" \
    </dev/null >"$dir/log/colord.out" 2>&1 &
  echo $! > "$dir/colord.pid"
  for _ in $(seq 100); do
    if dbus-send --system --print-reply --dest=org.freedesktop.ColorManager /org/freedesktop/ColorManager \
         org.freedesktop.ColorManager.GetDevices >/dev/null 2>&1; then
      return 0
    fi
    kill -0 "$(cat "$dir/colord.pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "skipped: colord could not be started on a private bus:" >&2
  tail -n 5 "$dir/log/colord.out" >&2
  return 77
}

# The filters run as the user lp and read the spool from here.
mkdir -p "$dir/conf/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log"
chmod 755 "$dir" "$dir/conf" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log"
chmod 1777 "$dir/spool/tmp"

# The system's filters and backends, and one backend of our own that keeps
# each job of the photo printer: it runs as the user lp.
jobs="$dir/jobs"
mkdir -p "$dir/serverbin/backend" "$jobs"
chmod 755 "$dir/serverbin" "$dir/serverbin/backend"
chmod 1777 "$jobs"
for part in cgi-bin daemon driver filter monitor notifier; do
  ln -sfn "/usr/lib/cups/$part" "$dir/serverbin/$part"
done
for backend_file in /usr/lib/cups/backend/*; do
  ln -sfn "$backend_file" "$dir/serverbin/backend/"
done
cat > "$dir/serverbin/backend/zolleta-keep" <<BACKEND
#!/bin/sh
# Without arguments a backend tells which devices it finds.
if [ \$# -eq 0 ]; then
  echo 'direct zolleta-keep "Unknown" "Keeps each job"'
  exit 0
fi
job=\$1
# The ink printer's backend tells of its cartridges as a real one does: one
# nearly empty.
case "\$DEVICE_URI" in
  *ink*)
    echo "ATTR: marker-colors=#00FFFF,#FF00FF,#FFFF00,#000000 marker-levels=4,60,55,80 marker-low-levels=10,10,10,10 marker-high-levels=100,100,100,100 marker-names='Cyan ink,Magenta ink,Yellow ink,Black ink' marker-types=ink-cartridge,ink-cartridge,ink-cartridge,ink-cartridge" >&2
    echo "STATE: +marker-supply-low-warning" >&2
    ;;
esac
spooled=\$(printf '$dir/spool/d%05d-001' "\$job")
cp "\$spooled" "$jobs/job-\$job.document.part" && mv "$jobs/job-\$job.document.part" "$jobs/job-\$job.document"
if [ \$# -ge 6 ]; then cat "\$6"; else cat; fi > "$jobs/job-\$job.ras.part" || exit 1
mv "$jobs/job-\$job.ras.part" "$jobs/job-\$job.ras"
printf '%s\\n' "\$5" > "$jobs/job-\$job.options.part"
mv "$jobs/job-\$job.options.part" "$jobs/job-\$job.options"
BACKEND
chmod 755 "$dir/serverbin/backend/zolleta-keep"
socket="$dir/cups.sock"

if [ "$with_colord" = 1 ]; then
  start_colord
  status=$?
  if [ "$status" -ne 0 ]; then
    stop
    exit "$status"
  fi
fi

cat > "$dir/conf/cupsd.conf" <<CONF
LogLevel info
PreserveJobFiles Yes
Listen $socket
WebInterface No
Browsing Off
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat > "$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
ServerBin $dir/serverbin
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
FileDevice No
CONF

setsid "$cupsd" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" \
  </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"

export CUPS_SERVER="$socket"
running=no
for _ in $(seq 100); do
  if lpstat -r >/dev/null 2>&1; then
    running=yes
    break
  fi
  kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || break
  sleep 0.1
done
if [ "$running" != yes ]; then
  echo "skipped: cupsd could not be started:" >&2
  tail -n 5 "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
  stop
  exit 77
fi

ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
if [ -f "$ppd" ]; then
  model=(-P "$ppd")
else
  name=$(lpinfo -m 2>/dev/null | grep -i 'cups-pdf' | head -n 1 | cut -d' ' -f1)
  if [ -z "$name" ]; then
    echo "error: no driver for the PDF printer (package printer-driver-cups-pdf)" >&2
    stop
    exit 1
  fi
  model=(-m "$name")
fi
# Every server's jobs are numbered from 1, so two servers writing into one
# folder would overwrite each other's files: this server's queue is an
# instance of the PDF printer with an output folder of its own.
instance="zolleta-$$-$RANDOM"
echo "$instance" > "$dir/instance"
mkdir -p "$dir/pdf"
chmod 1777 "$dir/pdf"
printf 'Out %s\nAnonDirName %s\nLabel 0\n' "$dir/pdf" "$dir/pdf" > "/etc/cups/cups-pdf-$instance.conf"
# A server that has just begun to answer can still drop a connection while
# it settles ("Unable to connect to server"), so the queue is asked for again.
made=no
for _ in $(seq 10); do
  if lpadmin -p "$printer" -v "cups-pdf:/$instance" -E "${model[@]}" 2>"$dir/log/lpadmin.err" &&
     lpadmin -d "$printer" 2>>"$dir/log/lpadmin.err"; then
    made=yes
    break
  fi
  grep -q 'Unable to connect' "$dir/log/lpadmin.err" || break
  sleep 0.5
done
if [ "$made" != yes ]; then
  echo "error: the PDF printer could not be set up:" >&2
  cat "$dir/log/lpadmin.err" >&2
  stop
  exit 1
fi

if ! lpadmin -p "$photo_printer" -v zolleta-keep:/ -E -P "$photo_ppd" 2>"$dir/log/lpadmin.err"; then
  echo "error: the photo printer could not be set up:" >&2
  cat "$dir/log/lpadmin.err" >&2
  stop
  exit 1
fi

# A printer of the same driver whose backend reports its ink levels.
if ! lpadmin -p "$ink_printer" -v zolleta-keep:/ink -E -P "$photo_ppd" 2>"$dir/log/lpadmin.err"; then
  echo "error: the ink printer could not be set up:" >&2
  cat "$dir/log/lpadmin.err" >&2
  stop
  exit 1
fi

if [ "$with_colord" = 1 ]; then
  if ! lpadmin -p "$colour_printer" -v zolleta-keep:/ -E -P "$colour_ppd" 2>"$dir/log/lpadmin.err"; then
    echo "error: the colour printer could not be set up:" >&2
    cat "$dir/log/lpadmin.err" >&2
    stop
    exit 1
  fi
  # The server tells colord of a new queue as it adds it; the test asks
  # for the queue's profile at once.
  registered=no
  for _ in $(seq 50); do
    if dbus-send --system --print-reply --dest=org.freedesktop.ColorManager /org/freedesktop/ColorManager \
         org.freedesktop.ColorManager.FindDeviceById string:"cups-$colour_printer" >/dev/null 2>&1; then
      registered=yes
      break
    fi
    sleep 0.1
  done
  if [ "$registered" != yes ]; then
    echo "error: the print server did not register the colour printer with colord" >&2
    stop
    exit 1
  fi
  echo "DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SYSTEM_BUS_ADDRESS"
  echo "COLOUR_PRINTER=$colour_printer"
fi

# The server gives a new queue its own default paper (A4 or Letter): the
# driver's borderless default is set again.
if ! lpadmin -p "$borderless_printer" -v zolleta-keep:/ -E -P "$borderless_ppd" \
       -o PageSize=4x6.Borderless 2>"$dir/log/lpadmin.err"; then
  echo "error: the borderless printer could not be set up:" >&2
  cat "$dir/log/lpadmin.err" >&2
  stop
  exit 1
fi
# Gutenprint's PPDs are made by its driver program, large and versioned
# with the package: one is made here rather than kept with the tests.
gutenprint=no
if [ -x "$gutenprint_driver" ] &&
   "$gutenprint_driver" cat "$gutenprint_model" > "$dir/gutenprint.ppd" 2>"$dir/log/gutenprint.err" &&
   [ -s "$dir/gutenprint.ppd" ]; then
  if ! lpadmin -p "$gutenprint_printer" -v zolleta-keep:/ -E -P "$dir/gutenprint.ppd" 2>"$dir/log/lpadmin.err"; then
    echo "error: the Gutenprint printer could not be set up:" >&2
    cat "$dir/log/lpadmin.err" >&2
    stop
    exit 1
  fi
  gutenprint=yes
fi

echo "CUPS_SERVER=$socket"
echo "PRINTER=$printer"
echo "PDF_FOLDER=$dir/pdf"
echo "PHOTO_PRINTER=$photo_printer"
echo "JOBS_FOLDER=$jobs"
echo "INK_PRINTER=$ink_printer"
echo "BORDERLESS_PRINTER=$borderless_printer"
if [ "$gutenprint" = yes ]; then
  echo "GUTENPRINT_PRINTER=$gutenprint_printer"
fi
