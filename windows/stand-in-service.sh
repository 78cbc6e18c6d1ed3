#!/bin/sh
# The stand-in service for the Windows suites, run by CTest beside wine (tests/host/windows.cmake):
#   stand-in-service.sh start DIR   starts tests/service/sessions.mjs on 127.0.0.1 and waits
#                                   until it has written its URL to DIR/url
#   stand-in-service.sh stop DIR    ends it
# Node runs outside wine because wine gives a Windows program neither the pipes nor the exit code
# of a Linux program it starts. DIR/pid names the running service, DIR/log holds what it printed.
set -eu
action=$1
dir=$2
sessions=$(dirname "$0")/../tests/service/sessions.mjs

# Ends the service DIR/pid names, if that process is still our service and not a stranger that
# got its id after it.
stop() {
  test -f "$dir/pid" || return 0
  pid=$(cat "$dir/pid")
  if tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -q 'sessions\.mjs'; then
    kill "$pid"
  fi
  rm -f "$dir/pid" "$dir/url"
}

case $action in
start)
  mkdir -p "$dir"
  stop
  node "$sessions" "$dir/url" < /dev/null > "$dir/log" 2>&1 &
  echo $! > "$dir/pid"
  tries=0
  until test -s "$dir/url"; do
    tries=$((tries + 1))
    if test $tries -gt 300 || ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
      echo "the stand-in service did not start:" >&2
      cat "$dir/log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "stand-in service at $(cat "$dir/url")"
  ;;
stop) stop ;;
*)
  echo "usage: stand-in-service.sh start|stop DIR" >&2
  exit 2
  ;;
esac
