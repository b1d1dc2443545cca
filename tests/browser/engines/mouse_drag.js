// A drag with the first button, for the engines whose drivers give a mouse
// with move(x, y, {steps}), down() and up() (playwright's and puppeteer's):
// pressed at `from`, moved to `to` in a few steps, let go there.
'use strict';

async function dragWithMouse(mouse, from, to) {
  await mouse.move(from.x, from.y);
  await mouse.down();
  await mouse.move(to.x, to.y, {steps: 4});
  await mouse.up();
}

module.exports = { dragWithMouse };
