// The keyboard buffer as DOS delivers it, and the waits: a key test, a key
// read and a delay are the moments the screen is shown and input comes in.
#include <algorithm>
#include <climits>

#include "dos/conio.h"
#include "dos/machine.h"

int kbhit() {
  // As it is: a poll skipped leaves standard output's bytes waiting, and
  // finds no key.
  dos::Machine& m = dos::the_machine;
  if (dos::poll_skipped(m)) return 0;
  dos::poll_now();
  return m.keys.empty() ? 0 : 1;
}

int getch() {
  dos::Machine& m = dos::machine();
  dos::present();
  while (m.keys.empty()) {
    // Without a back end nothing can ever arrive.
    if (!m.backend) return -1;
    dos::wait_input(-1);
  }
  uint8_t b = m.keys.front();
  m.keys.pop_front();
  ++m.keys_taken;
  return b;
}

void delay(unsigned ms) {
  dos::Machine& m = dos::machine();
  dos::present();
  ++m.delays;
  if (!m.backend) return;
  m.backend->delay_started(ms);
  // Deadlines on the back end's clock: input that arrives meanwhile is
  // taken in and the wait goes on for the rest.
  const uint64_t deadline = m.backend->now_ms() + ms;
  m.delaying = true;
  for (;;) {
    uint64_t now = m.backend->now_ms();
    if (now >= deadline) break;
    dos::wait_input(int(std::min<uint64_t>(deadline - now, INT_MAX)));
  }
  m.delaying = false;
}
