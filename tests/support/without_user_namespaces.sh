#!/bin/sh
# Runs a test program where no user namespace can be made, as on a system
# that allows none: inside a user namespace of its own whose limit of
# further user namespaces is 0. Skipped (77) where user namespaces are not
# allowed at all, since every test then runs that way already.
unshare -Ur true 2>/dev/null || exit 77
exec unshare -Ur sh -c 'echo 0 > /proc/sys/user/max_user_namespaces && exec "$@"' sh "$@"
