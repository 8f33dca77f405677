// The page's side of the web edition, as the programs import it: every call
// a program module makes into the page (web/host/contract.js declares the
// same interface, Module.qmHost, for the page). The DOS machine's back end,
// the music kit and the picture viewer reach the page only through these.
//
// Strings are NUL-terminated UTF-8; byte ranges are (pointer, length). The
// calls marked QM_WAITS suspend the program through Asyncify until the page
// answers: the page runs on meanwhile. (They are imported under the name
// EM_ASYNC_JS gives them in web_host.cpp.)
#pragma once

#include <cstdint>

#define QM_WAITS(name) __attribute__((import_name("__asyncjs__" #name)))

extern "C" {

// The screen and the keyboard: the terminal's two byte streams.
void qm_host_write(const char* data, int n);       // bytes for the screen
void qm_host_rows(int rows);                       // the text mode's rows: 25 or 50
int qm_host_has_input();                           // 1 when input bytes wait
int qm_host_read(uint8_t* buf, int cap);           // takes up to cap of them
void qm_host_wait(int ms) QM_WAITS(qm_host_wait);  // input, or ms pass (-1: no end)
void qm_host_yield() QM_WAITS(qm_host_yield);      // the page's turn (to draw)

// Programs.
// The child's exit code, -1 when it cannot be run.
int qm_host_spawn(const char* path, const char* const* argv) QM_WAITS(qm_host_spawn);
void qm_host_exited(int code);  // this program ends

// Files: until the page has the file in this program's file system,
// or knows it is missing or damaged.
void qm_host_need_file(const char* name) QM_WAITS(qm_host_need_file);

// The song: play returns once the page has taken the song (0) or refused it
// (1); the page's player starts it as soon as its library has loaded.
int qm_song_play(const uint8_t* data, int n, int loops, int audible) QM_WAITS(qm_song_play);
void qm_song_stop();
void qm_song_volume(double level);

// The picture viewer's canvas: RGBA pixels, shown as the named VGA mode.
void qm_picture_show(const uint8_t* rgba, int w, int h, int mode_w, int mode_h);
void qm_picture_hide();
}
