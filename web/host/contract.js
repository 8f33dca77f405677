// The host interface: what a program module finds in Module.qmHost. The
// programs' side is dos/web_host.h (its imports call exactly these members);
// the page builds one such object for each program it runs (programs.js).
// Types only: nothing here runs.

/**
 * The page's side of one running program.
 * @typedef {object} QmHost
 * @property {(bytes: Uint8Array) => void} write  Bytes for the screen (a terminal's output stream).
 * @property {(rows: number) => void} setRows  The program's text mode: 25 or 50 rows of 80 cells.
 * @property {() => boolean} hasInput  Whether input bytes wait.
 * @property {(cap: number) => Uint8Array} take  Up to cap waiting input bytes, taken.
 * @property {(ms: number) => Promise<void>} wait  Until input comes or ms pass (-1: no end).
 * @property {() => Promise<void>} yieldToPage  The page's turn: it draws and takes input, then the program goes on.
 * @property {(name: string, args: string[]) => Promise<number>} spawn  Runs a child program to its end: its exit code, -1 when it cannot be run.
 * @property {(code: number) => void} exited  The program has ended with this code.
 * @property {(name: string) => Promise<void>} needFile  Until the file is in the program's file system, or known missing or damaged.
 * @property {QmSong} song  The page's one song player.
 * @property {QmPicture} picture  The picture viewer's canvas.
 */

/**
 * The song: the page's libopenmpt, shared by every program of a visit.
 * @typedef {object} QmSong
 * @property {(bytes: Uint8Array, loops: boolean, audible: boolean) => Promise<number>} play
 *   Takes the song: 0 once taken (it starts as soon as the audio library has loaded), 1 when refused.
 * @property {() => void} stop  Stops the song; nothing when none plays.
 * @property {(level: number) => void} volume  The song's level, 0 to 1.
 */

/**
 * The picture viewer's screen: a canvas laid over the text screen.
 * @typedef {object} QmPicture
 * @property {(rgba: Uint8ClampedArray, w: number, h: number, modeW: number, modeH: number) => void} show
 *   Shows w by h RGBA pixels as a picture of a modeW by modeH VGA mode (4:3).
 * @property {() => void} hide  The text screen again.
 */

export {};
