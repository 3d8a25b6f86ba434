#!/usr/bin/env python3
"""Waits until the reader of a FIFO has taken every byte written into it.

    fifo_drained.py <fifo> [seconds]

Opens the FIFO as a second writer (its reader must have it open) and polls the number
of unread bytes (FIONREAD) until it is 0; exits 1 if that takes longer than the limit
(default 30 s).  The shell tests use it to know that poly holds the whole text.
"""
import fcntl
import os
import struct
import sys
import termios
import time

fd = os.open(sys.argv[1], os.O_WRONLY | os.O_NONBLOCK)
deadline = time.monotonic() + float(sys.argv[2] if len(sys.argv) > 2 else 30)
while True:
    unread = struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
    if unread == 0:
        sys.exit(0)
    if time.monotonic() > deadline:
        sys.exit(1)
    time.sleep(0.001)
