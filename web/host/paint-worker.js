// The screen's painter on a thread of its own: the page hands it its canvas
// once, then the cells that changed; what it draws goes to the screen
// without a frame of the page's own thread.
import { createPainter } from './paint.js';

let painter = null;
onmessage = ({ data: m }) => {
  if (m.canvas) painter = createPainter(m.canvas);
  if (m.layout) painter.layout(m.layout);
  if (m.cells) painter.paint(m.cells);
  if (m.read !== undefined) {
    const got = painter.read(m.read);
    postMessage({ read: m.read, ...got }, [got.data.buffer]);
  }
};
