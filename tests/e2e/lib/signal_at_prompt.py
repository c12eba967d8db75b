"""A signal that arrives while plain mode writes the screen of its last
prompt: standard output is a pipe of one page that nobody reads, so the
write of that screen blocks, and SIGTERM interrupts it. The program must end
by the signal then, not wait for a line of input that never comes.

Usage: python3 signal_at_prompt.py path/to/ventiq
Exit status 0 when the program ended by SIGTERM within two seconds.
"""
import array
import fcntl
import os
import signal
import subprocess
import sys
import termios
import time

F_SETPIPE_SZ = 1031
PIPE_SIZE = 4096
SEPARATOR = b"=== VENTIQ awaits input ===\n"

program = sys.argv[1]
# The banner, P at the first information page, then answers at the options
# screen and its choosers; each answer brings a new screen.
answers = [b"", b"P"] + [b"3"] * 40

# The screens of these answers, to find the last prompt whose screen still
# fits the pipe whole: the screen after it is the one whose write blocks.
free = subprocess.run([program], input=b"\n".join(answers) + b"\n", stdout=subprocess.PIPE,
                      stderr=subprocess.DEVNULL, timeout=30).stdout
ends = []
at = 0
while (found := free.find(SEPARATOR, at)) >= 0:
    at = found + len(SEPARATOR)
    ends.append(at)
fitting = [i for i, end in enumerate(ends) if end <= PIPE_SIZE]
given = len(fitting)  # screens 1..given fit; the one after answer `given` blocks
if given >= len(ends) or ends[given] <= PIPE_SIZE:
    sys.exit(f"the screens do not overflow a pipe of {PIPE_SIZE} bytes")

screens_read, screens_write = os.pipe()
fcntl.fcntl(screens_write, F_SETPIPE_SZ, PIPE_SIZE)
answers_read, answers_write = os.pipe()
os.write(answers_write, b"\n".join(answers[:given]) + b"\n")  # held open: no end of input
child = subprocess.Popen([program], stdin=answers_read, stdout=screens_write, stderr=subprocess.DEVNULL)
os.close(screens_write)
os.close(answers_read)


def pending():
    count = array.array("i", [0])
    fcntl.ioctl(screens_read, termios.FIONREAD, count)
    return count[0]


deadline = time.monotonic() + 10
while pending() < PIPE_SIZE and time.monotonic() < deadline:
    time.sleep(0.02)
time.sleep(0.3)  # the program is inside the blocked write
child.send_signal(signal.SIGTERM)
sent = time.monotonic()
os.set_blocking(screens_read, False)
while child.poll() is None and time.monotonic() - sent < 2:
    try:
        os.read(screens_read, 65536)  # the screen goes out; the program then waits for input
    except BlockingIOError:
        pass
    time.sleep(0.01)
if child.poll() is None:
    child.kill()
    child.wait()
    sys.exit("SIGTERM during the screen's write was lost: the program waits for input")
if child.returncode != -signal.SIGTERM:
    sys.exit(f"the program ended with status {child.returncode}, not by SIGTERM")
