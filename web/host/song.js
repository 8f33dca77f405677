// The song: libopenmpt in an AudioWorklet (chiptune3), one for the page.
// A program hands the song over and goes on at once; the audio library
// loads in the background (its progress on the page) and the song starts
// as soon as it is in. A visit that came by a link holds the song until the
// reader asks for sound. The PC speaker's beep is a short square wave.

const LIBRARY = 'lib/chiptune3/libopenmpt.worklet.js';

/**
 * @param {{ fetchLibrary: (path: string, onProgress: (p: {got: number, total: number}) => void) => Promise<unknown>,
 *           progress: (what: string | null, p?: {got: number, total: number}) => void,
 *           changed: () => void }} deps
 */
export function createSong({ fetchLibrary, progress, changed }) {
  const song = {
    player: null, context: null, analyser: null, level: 1, audible: true,
    /** @type {{ bytes: Uint8Array, loops: boolean } | null} */
    pending: null, playing: false, held: false, loading: null, beeps: 0,

    context_() {
      if (!this.context) this.context = new AudioContext();
      return this.context;
    },
    // The first key or tap may start the page's audio (browsers wait for one).
    unlock() { if (this.context && this.context.state === 'suspended') this.context.resume(); },

    async ensure() {
      if (!this.loading) {
        this.loading = (async () => {
          // The library's bytes first, so the wait shows its progress; the
          // worklet then finds them in the cache.
          progress('the song');
          await fetchLibrary(LIBRARY, p => progress('the song', p)).catch(() => {});
          const { ChiptuneJsPlayer } = await import('../lib/chiptune3/chiptune3.js');
          const context = this.context_();
          this.analyser = context.createAnalyser();
          this.analyser.fftSize = 2048;
          const player = new ChiptuneJsPlayer({ context, repeatCount: 0, stereoSeparation: 50 });
          await new Promise((resolve, reject) => {
            player.onInitialized(resolve);
            setTimeout(() => reject(new Error('the audio worklet did not start')), 20000);
          });
          // One set of handlers for the page's one player: the song in hand
          // is the one they speak of.
          player.onError(e => { console.warn('the song could not be played', e); this.playing = false; changed(); });
          player.gain.connect(this.analyser);
          this.analyser.connect(context.destination);
          this.player = player;
          return player;
        })().finally(() => progress(null));
        this.loading.catch(e => { console.warn(e); this.loading = null; });
      }
      return this.loading;
    },

    /** @type {import('./contract.js').QmSong['play']} */
    async play(bytes, loops, audible) {
      this.audible = audible;
      this.pending = { bytes, loops };
      this.playing = true;
      changed();
      if (!this.held) this.start();
      return 0;
    },

    async start() {
      const want = this.pending;
      if (!want) return;
      let player;
      // A page without audio plays silently, as the kit does with no audio
      // device: the visit goes on.
      try { player = await this.ensure(); } catch { return; }
      if (this.pending !== want) return;  // stopped (or replaced) meanwhile
      this.unlock();
      player.setRepeatCount(want.loops ? -1 : 0);
      this.apply();
      player.play(want.bytes.buffer);
    },

    /** The reader asks for sound: a held song starts. */
    hear() {
      this.held = false;
      this.audible = true;
      this.context_();
      this.unlock();
      this.apply();
      this.start();
      changed();
    },
    /** Sound off: the song goes on unheard. */
    mute() {
      this.audible = false;
      this.apply();
      changed();
    },

    apply() { if (this.player) this.player.setVol(this.audible ? this.level : 0); },
    volume(v) { this.level = v; this.apply(); },
    stop() {
      this.pending = null;
      this.playing = false;
      if (this.player) this.player.stop();
      changed();
    },

    // The BIOS's beep for a full keyboard buffer: 1/8 s of 800 Hz.
    beep() {
      this.beeps++;
      try {
        const c = this.context_();
        this.unlock();
        const osc = c.createOscillator(), gain = c.createGain();
        osc.type = 'square';
        osc.frequency.value = 800;
        gain.gain.value = 0.08;
        osc.connect(gain).connect(c.destination);
        osc.start();
        osc.stop(c.currentTime + 0.125);
      } catch (e) {
        console.warn('no beep:', e.message || e);
      }
    },
  };
  return song;
}
