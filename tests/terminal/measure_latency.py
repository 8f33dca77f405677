#!/usr/bin/env python3
# How soon the demo answers: a key, the Esc key (which waits out the escape
# timeout) and a mouse click, from the byte into the pty to the first byte of
# the frame that shows it. Run from BUILD_DIR/tests/terminal.
import os, pty, time, select, struct, fcntl, termios
pid, fd = pty.fork()
if pid == 0:
    os.environ['TERM']='xterm-256color'; os.environ['LANG']='C.UTF-8'
    os.execv('./terminal_demo', ['./terminal_demo'])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 50, 100, 0, 0))
buf=b''
def read_until(marker, timeout=5):
    global buf
    end=time.time()+timeout
    while marker not in buf and time.time()<end:
        r,_,_=select.select([fd],[],[],0.5)
        if r: buf+=os.read(fd, 65536)
    return marker in buf
read_until(b'ready')
time.sleep(0.5)
lat=[]
for i in range(50):
    ch = b'bcdefg'[i%6:i%6+1]
    buf=b''
    t=time.perf_counter(); os.write(fd, ch)
    select.select([fd],[],[],5); os.read(fd,65536); lat.append((time.perf_counter()-t)*1000)
    time.sleep(0.02)
buf=b''; t=time.perf_counter(); os.write(fd, b'\x1b'); read_until(b'27'); esc=(time.perf_counter()-t)*1000
buf=b''; t=time.perf_counter(); os.write(fd, b'\x1b[<0;10;5M'); read_until(b'click 10,5 buttons 1'); mouse=(time.perf_counter()-t)*1000
lat.sort()
print("key->screen ms: median %.2f max %.2f; Esc %.1f ms; click %.2f ms" % (lat[len(lat)//2], lat[-1], esc, mouse))
os.write(fd,b'q'); time.sleep(0.2)
