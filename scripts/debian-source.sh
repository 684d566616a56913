# debian-source.sh, sourced: fetch_debian_sources WORK MIRROR PACKAGE... unpacks the source packages
# of Debian 12 (bookworm) into WORK/src. The sources come through a sources list of our own under
# WORK/apt, checked against Debian's archive keys: the system's apt configuration and its package
# lists are left as they are. Used by the scripts that cross-build libraries for Windows.
fetch_debian_sources() {
  local work=$1 mirror=$2
  shift 2
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" \
    >"$work/apt/sources.list"
  local apt_options=(
    -o "Dir::Etc::sourcelist=$work/apt/sources.list" -o "Dir::Etc::sourceparts=-"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
    -o "APT::Sandbox::User=$(id -un)"
    -qq
  )
  apt-get "${apt_options[@]}" update
  (cd "$work/src" && apt-get "${apt_options[@]}" source "$@" >/dev/null)
}
