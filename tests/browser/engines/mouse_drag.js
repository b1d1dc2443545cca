// A press of the mouse's main button at the first of `points`, moves
// through the rest and the release at the last, through the mouse of
// playwright or puppeteer, which share these calls.
'use strict';

async function dragMouse(mouse, points) {
  await mouse.move(points[0].x, points[0].y);
  await mouse.down();
  for (const {x, y} of points.slice(1))
    await mouse.move(x, y);
  await mouse.up();
}

module.exports = { dragMouse };
