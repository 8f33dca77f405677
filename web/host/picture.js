// The picture viewer's screen: a canvas over the text screen's own 4:3 box,
// as a VGA graphics mode fills the monitor; the picture takes its share of
// the mode, each of its pixels a block. The viewer waits for its key or
// click itself: a click or tap on the canvas reaches it as a mouse report.

/**
 * @param {{ canvas: HTMLCanvasElement, shown: (on: boolean) => void,
 *           click: (press: boolean) => void }} deps
 */
export function createPicture({ canvas, shown, click }) {
  let box = null, mode = null;
  function place() {
    if (!box || !mode) return;
    const { w, h, modeW, modeH } = mode;
    canvas.style.left = `${box.left}px`;
    canvas.style.top = `${box.top}px`;
    canvas.style.width = `${box.width * Math.min(1, w / modeW)}px`;
    canvas.style.height = `${box.height * Math.min(1, h / modeH)}px`;
  }
  for (const [ev, press] of [['pointerdown', true], ['pointerup', false]]) {
    canvas.addEventListener(ev, e => {
      // The viewer's alone: the screen under it does not see it.
      e.preventDefault();
      e.stopPropagation();
      click(press);
    });
  }
  /** @type {import('./contract.js').QmPicture & { place: (b: object) => void, mode: object | null }} */
  const picture = {
    get mode() { return mode; },
    show(rgba, w, h, modeW, modeH) {
      canvas.width = w;
      canvas.height = h;
      canvas.getContext('2d').putImageData(new ImageData(rgba, w, h), 0, 0);
      mode = { w, h, modeW, modeH };
      canvas.hidden = false;
      place();
      shown(true);
    },
    hide() {
      canvas.hidden = true;
      shown(false);
    },
    place(b) {
      box = b;
      place();
    },
  };
  return picture;
}
