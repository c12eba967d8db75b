#!/usr/bin/env python3
"""Drives the interactive program through plain mode and records every screen.

Each time the program waits for an answer it has written its screen and the
line "=== VENTIQ awaits input ===". At the error trap's question the driver
answers by its rule (continue, or restart at the k-th trap, or end at the
k-th trap); every other question takes the next scripted answer. When the
script is used up the driver closes the program's input.

With --file-size BYTES the program may write files of at most that size
(SIGXFSZ ignored): its writes beyond fail as on a full disk.

Usage: plain_driver.py PROGRAM WORKDIR ANSWERS_FILE TRANSCRIPT [--restart-at K] [--end-at K]
                       [--file-size BYTES]
The transcript holds every screen, then the exit status.
"""
import argparse
import resource
import signal
import subprocess
import sys

MARK = b"=== VENTIQ awaits input ===\n"
TRAP = b"Choose <enter> to restart, <E> to end, or <C> to continue:"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("workdir")
    parser.add_argument("answers")
    parser.add_argument("transcript")
    parser.add_argument("--restart-at", type=int, default=0)
    parser.add_argument("--end-at", type=int, default=0)
    parser.add_argument("--file-size", type=int, default=0)
    args = parser.parse_args()
    with open(args.answers) as f:
        answers = [line.rstrip("\n") for line in f]

    def limit():
        if args.file_size:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (args.file_size, args.file_size))

    child = subprocess.Popen([args.program], cwd=args.workdir, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=limit)
    out = open(args.transcript, "wb")
    pending = b""
    traps = 0
    while True:
        chunk = child.stdout.read1(1 << 16)
        if not chunk:
            break
        out.write(chunk)
        pending += chunk
        while MARK in pending:
            screen, pending = pending.split(MARK, 1)
            lines = [line for line in screen.splitlines() if line.strip()]
            if lines and TRAP in lines[-1]:
                traps += 1
                if traps == args.restart_at:
                    answer = ""
                elif traps == args.end_at:
                    answer = "E"
                else:
                    answer = "C"
            elif answers:
                answer = answers.pop(0)
            else:
                child.stdin.close()
                continue
            try:
                child.stdin.write(answer.encode() + b"\n")
                child.stdin.flush()
            except BrokenPipeError:
                pass
    status = child.wait()
    out.write(b"exit status %d\n" % status)
    out.close()


if __name__ == "__main__":
    sys.exit(main())
