// DOS services besides the console: the colour text video buffer, software
// interrupts (the mouse driver answers 0x33), program execution with wait and
// the free-memory queries.
#pragma once

#include <cstdint>

inline constexpr int VIDEO_COLS = 80;
inline constexpr int VIDEO_ROWS = 50;

// The buffer at segment 0xB800: VIDEO_COLS x VIDEO_ROWS cells, each a 16-bit
// word with the character in the low byte and the attribute in the high byte.
// Mode 3 shows the first 25 rows, mode 64 all 50.
uint16_t* video_memory();

struct REGPACK {
  uint16_t r_ax, r_bx, r_cx, r_dx, r_bp, r_si, r_di, r_ds, r_es, r_flags;
};

// Issues a software interrupt with the register block: every register is
// loaded from it before and stored back after. Only 0x33 (the mouse driver)
// is answered; any other interrupt returns at once.
void intr(int intno, REGPACK* regs);

inline constexpr int P_WAIT = 0;

// Runs the program file `path` by exactly that name in the current directory
// (never searched along PATH, never through a shell; a name holding a slash
// is refused) with the argument vector `argv` (NULL-terminated) and the
// caller's environment, and waits for it. Returns -1 when it cannot be run,
// else its exit code.
int spawnv(int mode, const char* path, const char* const argv[]);

// Free far-heap and near-heap bytes, as the programs print them.
unsigned long farcoreleft();
unsigned long coreleft();
