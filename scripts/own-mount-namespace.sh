#!/bin/sh
# own-mount-namespace.sh PROGRAM [ARG...]: runs PROGRAM in a mount namespace of its own when it may
# mount (root, with a system that grants a namespace), so that the small file systems its tests
# mount never show in the machine's namespace and go with the program however it ends. Otherwise
# runs it as it is (its mounting tests then skip or say why).
if [ "$(id -u)" = 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  exec unshare --mount --propagation private -- "$@"
fi
exec "$@"
