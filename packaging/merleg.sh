#!/bin/sh
# Starts Merleg from its program folder. The folder is shared by the members of the group merleg, so the files
# the program writes there (logs, vk.dat) stay writable for the others too.
umask 0002
exec /opt/merleg/merleg "$@"
