// The imports of web_host.h: each one call on the page's Module.qmHost
// (web/host/contract.js), nothing more.
#include "dos/web_host.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, qm_host_write, (const char* data, int n), {
  Module.qmHost.write(HEAPU8.slice(data, data + n));
});
EM_JS(void, qm_host_rows, (int rows), { Module.qmHost.setRows(rows); });
EM_JS(int, qm_host_has_input, (), { return Module.qmHost.hasInput() ? 1 : 0; });
EM_JS(int, qm_host_read, (uint8_t* buf, int cap), {
  const bytes = Module.qmHost.take(cap);
  HEAPU8.set(bytes, buf);
  return bytes.length;
});
EM_ASYNC_JS(void, qm_host_wait, (int ms), { await Module.qmHost.wait(ms); });
EM_ASYNC_JS(void, qm_host_yield, (), { await Module.qmHost.yieldToPage(); });

EM_ASYNC_JS(int, qm_host_spawn, (const char* path, const char* const* argv), {
  const args = [];
  for (let p = argv; p && HEAP32[p >> 2]; p += 4) args.push(UTF8ToString(HEAP32[p >> 2]));
  return await Module.qmHost.spawn(UTF8ToString(path), args);
});
EM_JS(void, qm_host_exited, (int code), { Module.qmHost.exited(code); });

EM_ASYNC_JS(void, qm_host_need_file, (const char* name), {
  await Module.qmHost.needFile(UTF8ToString(name));
});

EM_ASYNC_JS(int, qm_song_play, (const uint8_t* data, int n, int loops, int audible), {
  return await Module.qmHost.song.play(HEAPU8.slice(data, data + n), loops != 0, audible != 0);
});
EM_JS(void, qm_song_stop, (), { Module.qmHost.song.stop(); });
EM_JS(void, qm_song_volume, (double v), { Module.qmHost.song.volume(v); });

EM_JS(void, qm_picture_show, (const uint8_t* rgba, int w, int h, int mode_w, int mode_h), {
  Module.qmHost.picture.show(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + w * h * 4).buffer),
                             w, h, mode_w, mode_h);
});
EM_JS(void, qm_picture_hide, (), { Module.qmHost.picture.hide(); });
// clang-format on
