#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test, generate its data and run: with apt-get when
# run as root, else through "sudo -n" (which never waits for a password). When neither can install, it names the
# missing packages and the exact apt-get line to run, and fails.
# When another install (a second terminal, a desktop updater, unattended-upgrades) holds the package manager's lock,
# it says so and waits for it, at most 10 minutes in all (MERVALE_PACKAGE_LOCK_WAIT seconds), then fails naming the
# holder. MERVALE_PACKAGE_LOCKS replaces the list of lock files waited for (a scratch lock, to try the wait out).
# With --bench-optional (scripts/run.sh) the packages only the benchmarks need may stay missing: the release
# build then leaves out the benchmarks that need them.
set -euo pipefail

packages=(
  libsdl2-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev libgl-dev libgl1-mesa-dev libgl1-mesa-dri libegl-dev
  libvorbis-dev libmpg123-dev libfreetype-dev
  xvfb xauth x11-apps mesa-utils imagemagick
  # SDL's own alert box on X11 draws its text in an X core font: without these, an X server that has only its
  # built-in "fixed" (Xvfb, a bare desktop) cannot show the program's alerts at all.
  xfonts-base libx11-dev
  # The built program's test reads its window through the X protocol.
  libxcb1-dev
  # scripts/kill-trials.sh acts through the game's window.
  xdotool
  fonts-dejavu-core python3-pil python3-cairo
  sox libsox-fmt-all vorbis-tools lame mpg123
  cmake ninja-build pkg-config libgtest-dev libgmock-dev valgrind hyperfine
  clang libclang-rt-14-dev clang-format lld
  g++ git
)
# Needed only by the benchmarks: Google Benchmark, pixman as the drawing benchmarks' reference and expat as the
# XML benchmark's.
bench_packages=(libbenchmark-dev libpixman-1-dev libexpat1-dev)

bench_optional=false
for arg in "$@"; do
  case "$arg" in
  --bench-optional) bench_optional=true ;;
  *)
    echo "usage: $0 [--bench-optional]" >&2
    exit 2
    ;;
  esac
done

# The packages of the arguments that are not installed.
missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

mapfile -t missing_required < <(missing_of "${packages[@]}")
mapfile -t missing_bench < <(missing_of "${bench_packages[@]}")
if ! $bench_optional; then
  missing_required+=("${missing_bench[@]}")
  missing_bench=()
fi
if [ ${#missing_required[@]} -eq 0 ] && [ ${#missing_bench[@]} -eq 0 ]; then
  exit 0
fi

# How to run apt-get: directly as root, through sudo when it needs no password, else not at all.
runner=()
can_install=true
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    runner=(sudo -n)
  else
    can_install=false
  fi
fi

# The line a person with the rights would run for these packages.
apt_line() {
  local prefix=""
  [ "$(id -u)" -ne 0 ] && prefix="sudo "
  echo "${prefix}apt-get update && ${prefix}env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $*"
}

# apt-get and dpkg hold these (as POSIX record locks) while they run.
read -r -a lock_files <<<"${MERVALE_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"
lock_limit=${MERVALE_PACKAGE_LOCK_WAIT:-600}
case "$lock_limit" in
'' | *[!0-9]*)
  echo "MERVALE_PACKAGE_LOCK_WAIT must be a number of seconds: $lock_limit" >&2
  exit 2
  ;;
esac
lock_deadline="" # set when the first wait begins: the limit holds for all the waits of one run

# "PID (name)" of another process that holds one of the lock files; nothing when they are all free. Perl is in every
# Debian installation (perl-base is essential); its fcntl asks the kernel who holds a record lock, without taking it.
lock_holder() {
  # shellcheck disable=SC2016 # Perl code, expanded by Perl.
  "${runner[@]}" perl -MFcntl -e '
    for my $path (@ARGV) {
      open(my $fh, "<", $path) or next;
      my $lock = pack("s s x4 q q i x4", F_WRLCK, 0, 0, 0, 0);
      fcntl($fh, F_GETLK, $lock) or next;
      my ($type, $pid) = (unpack("s s x4 q q i x4", $lock))[0, 4];
      next if $type == F_UNLCK;
      my $name = "?";
      if (open(my $comm, "<", "/proc/$pid/comm")) { chomp($name = <$comm> // "?"); }
      print "$pid ($name)\n";
      exit 0;
    }' "${lock_files[@]}"
}

duration() {
  if (($1 % 60 == 0)); then echo "$(($1 / 60)) minutes"; else echo "$1 seconds"; fi
}

# Returns once no other process holds the package manager's lock, saying that it waits while one does; fails when
# the limit is reached first.
wait_for_package_locks() {
  local holder waited=false
  while holder=$(lock_holder) && [ -n "$holder" ]; do
    [ -n "$lock_deadline" ] || lock_deadline=$((SECONDS + lock_limit))
    if ((SECONDS >= lock_deadline)); then
      echo "The package manager's lock is still held by process $holder after $(duration "$lock_limit") of waiting." >&2
      return 1
    fi
    if ! $waited; then
      echo "Waiting for the package manager's lock, held by process $holder (at most $(duration "$lock_limit") in all)..."
      waited=true
    fi
    sleep 2
  done
  if $waited; then
    echo "The package manager's lock is free: going on."
  fi
}

# apt-get with the arguments, once the lock is free. apt-get waits by itself for the lock of installs (for what is left
# of the limit), but "apt-get update" fails at once on the lock of the package lists: when a failure comes with the
# lock held again, the wait starts over, within the same limit.
apt_get() {
  local remaining
  while true; do
    wait_for_package_locks || return 1
    remaining=$lock_limit
    [ -z "$lock_deadline" ] || remaining=$((lock_deadline > SECONDS ? lock_deadline - SECONDS : 0))
    "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$remaining" "$@" && return 0
    [ -n "$(lock_holder)" ] || return 1
  done
}

install() {
  apt_get update && apt_get install -y --no-install-recommends "$@"
}

if [ ${#missing_required[@]} -gt 0 ]; then
  if ! { $can_install && echo "Installing: ${missing_required[*]}" && install "${missing_required[@]}"; }; then
    echo >&2
    echo "Missing packages: ${missing_required[*]}" >&2
    if $can_install; then
      echo "apt-get could not install them. Install them with:" >&2
    else
      echo "Not running as root and sudo needs a password (or is missing). Install them with:" >&2
    fi
    echo "  $(apt_line "${missing_required[@]}")" >&2
    exit 1
  fi
fi

if [ ${#missing_bench[@]} -gt 0 ]; then
  if $can_install && echo "Installing (benchmarks only): ${missing_bench[*]}" && install "${missing_bench[@]}"; then
    exit 0
  fi
  echo "Benchmark packages missing: ${missing_bench[*]}; the build goes on without the benchmarks that need them." >&2
  echo "To build them as well:" >&2
  echo "  $(apt_line "${missing_bench[@]}")" >&2
fi
