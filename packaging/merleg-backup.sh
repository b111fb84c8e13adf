#!/bin/sh
# Runs the backup tool from the program folder (it reads the site's vkp.ini like the program does).
umask 0002
exec /opt/merleg/merleg-backup "$@"
