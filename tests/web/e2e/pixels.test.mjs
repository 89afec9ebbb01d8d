// The play area is the Linux game's picture, pixel for pixel, for the same game and the same
// pointer: the canvas's own pixels, and what the screen shows where the area is shown at 1:1.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { AreaHeight, AreaWidth, Game, firstDifference, runProbe } from '../lib/game.mjs';

let browser, scratch;
before(async () => {
  browser = await Browser.launch();
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-pixels-'));
});
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// Each case: a game and what the pointer does in it. A step is a probe command that prints a
// point ("free 0", "blocked 3", "blank") followed by what to do there, or a command as it is.
const cases = [
  { name: 'freshly dealt', game: 7, steps: [] },
  { name: 'pointer on a free tile', game: 7, steps: [['solve 3'], ['free 0', 'move']] },
  { name: 'a tile selected, pointer on another', game: 7,
    steps: [['solve 3'], ['free 0', 'click'], ['free 1', 'move']] },
  { name: 'pointer on a blocked tile after a selection', game: 19,
    steps: [['free 2', 'move'], ['free 4', 'click'], ['blocked 10', 'move']] },
  { name: 'selection dropped, pointer beside the tiles', game: 19,
    steps: [['free 3', 'click'], ['blank', 'right']] },
];

// The probe's commands for the case, with the points it found put in.
function probeCommands({ game, steps }) {
  const commands = ['game', game];
  for (const [what, action] of steps) {
    if (!action) { commands.push(...what.split(' ')); continue; }
    const [point] = runProbe(...commands, ...what.split(' ')).filter((l) => l.what === 'point').slice(-1);
    commands.push(action, point.x, point.y);
  }
  return commands;
}

async function playOnPage(game, commands) {
  const lines = runProbe(...commands);
  await game.select(commands[1]);
  let at = 2;
  for (const line of lines) if (line.what === 'click' || line.what === 'right') line.used = false;
  // Replays the commands: solve's clicks come from the probe's output, in order.
  const clicks = lines.filter((l) => l.what === 'click' || l.what === 'right');
  let next = 0;
  while (at < commands.length) {
    const command = commands[at++];
    if (command === 'solve') {
      const pairs = Number(commands[at++]);
      for (let i = 0; i < 2 * pairs; ++i) { const c = clicks[next++]; await game.clickArea(c.x, c.y); }
    } else if (command === 'move') {
      await game.moveArea(Number(commands[at++]), Number(commands[at++]));
    } else {
      const x = Number(commands[at++]), y = Number(commands[at++]);
      next++;
      await game.clickArea(x, y, command === 'right' ? 'right' : 'left');
    }
  }
}

function linuxPicture(commands, name) {
  const file = join(scratch, `${name.replace(/\W+/g, '-')}.rgba`);
  runProbe(...commands, 'picture', file);
  return readFileSync(file);
}

// The part of a PNG screenshot that the play area covers, as RGBA bytes (ImageMagick decodes).
function screenPart(png, box) {
  return execFileSync('convert', [png, '-crop', `${AreaWidth}x${AreaHeight}+${box.x}+${box.y}`,
                                  '+repage', '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 24 });
}

test('the canvas holds the Linux picture for the same game and pointer', async (t) => {
  const game = await Game.open(browser, { size: { width: 800, height: 600, scale: 1 } });
  try {
    for (const c of cases) {
      await t.test(c.name, async () => {
        const commands = probeCommands(c);
        await playOnPage(game, commands);
        const expected = linuxPicture(commands, c.name);
        assert.equal(firstDifference(await game.pixels(), expected), null, commands.join(' '));
        // Shown 1:1 here: the screen has the same pixels, unblurred.
        const box = await game.eval(`(() => { const r = document.getElementById('AreaImage')
          .getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; })()`);
        assert.deepEqual([box.w, box.h], [AreaWidth, AreaHeight]);
        const shot = join(scratch, 'screen.png');
        await game.page.screenshot(shot);
        // The browser puts an area that lies between device pixels on one of them.
        const places = new Set([Math.floor(box.y), Math.round(box.y)]);
        const differences = [...places].map((y) =>
          firstDifference(screenPart(shot, { x: Math.round(box.x), y }), expected));
        assert.ok(differences.includes(null), `on the screen: ${differences.join('; ')}`);
      });
    }
  } finally {
    await game.close();
  }
});
