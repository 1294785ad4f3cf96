// The compiled tasks as a picture: one lane per compiled rate, its hits along a time axis, and
// the function of the mapping that the rate calls.

const SVG = 'http://www.w3.org/2000/svg';
const LANE_HEIGHT = 44;
const LABEL_WIDTH = 330;
const AXIS_WIDTH = 600;
const MAX_TICKS = 400;

function svg(name, attributes = {}, text = '') {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  if (text) element.textContent = text;
  return element;
}

const isTimed = (lane) => lane.period > 0;

// Long enough to show every timed rate a few times, from time 0.
function horizonOf(lanes, fundamentalStep) {
  const spans = lanes.filter(isTimed).map((lane) => lane.offset + 4 * lane.period);
  return Math.max(fundamentalStep > 0 ? 10 * fundamentalStep : 1, ...spans);
}

function functionText(lane) {
  if (!lane.function) return 'no function of the mapping yet: Compile maps the compiled tasks';
  const { name, code } = lane.function;
  return code && code !== name ? `${name} → ${code}()` : `${name}()`;
}

function hits(lane, horizon) {
  const times = [];
  for (let t = lane.offset; t <= horizon + 1e-12 && times.length < MAX_TICKS; t += lane.period)
    times.push(t);
  return times;
}

function laneGroup(lane, index, horizon) {
  const y = index * LANE_HEIGHT;
  const group = svg('g', { class: 'lane', 'data-tid': lane.tid, transform: `translate(0, ${y})` });
  const label = `TID ${lane.tid} · ${lane.kindName}` +
    (isTimed(lane) ? ` [${lane.period}, ${lane.offset}]` : '') +
    (lane.identifier ? ` · ${lane.identifier}` : '');
  group.append(
    svg('rect', { class: 'lane-back', x: 0, y: 2, width: LABEL_WIDTH + AXIS_WIDTH, height: LANE_HEIGHT - 4 }),
    svg('text', { class: 'lane-label', x: 8, y: 18 }, label),
    svg('text', { class: 'lane-function', x: 8, y: 35 }, functionText(lane)));
  const scale = AXIS_WIDTH / horizon;
  if (isTimed(lane)) {
    for (const t of hits(lane, horizon)) {
      const x = LABEL_WIDTH + t * scale;
      group.append(svg('rect', { class: 'hit', x: x - 2, y: 10, width: 4, height: LANE_HEIGHT - 20 }));
    }
  } else if (lane.kindName === 'continuous') {
    group.append(svg('rect', { class: 'continuous', x: LABEL_WIDTH, y: 18, width: AXIS_WIDTH, height: 8 }));
  } else {
    group.append(svg('text', { class: 'lane-event', x: LABEL_WIDTH + 8, y: 27 }, 'runs when its event fires'));
  }
  return group;
}

function axis(horizon, y) {
  const group = svg('g', { class: 'axis', transform: `translate(0, ${y})` });
  for (let i = 0; i <= 10; i += 1) {
    const x = LABEL_WIDTH + (i * AXIS_WIDTH) / 10;
    const t = (i * horizon) / 10;
    group.append(svg('line', { x1: x, x2: x, y1: 0, y2: 6 }),
      svg('text', { x, y: 20, 'text-anchor': 'middle' }, `${Number(t.toPrecision(4))}`));
  }
  group.append(svg('text', { x: 8, y: 20 }, 'time (s)'));
  return group;
}

export function drawTasks(container, answer) {
  const { lanes, fundamentalStep, multitasking } = answer;
  const horizon = horizonOf(lanes, fundamentalStep);
  const height = lanes.length * LANE_HEIGHT + 30;
  const picture = svg('svg', {
    class: 'timeline', width: LABEL_WIDTH + AXIS_WIDTH + 10, height,
    viewBox: `0 0 ${LABEL_WIDTH + AXIS_WIDTH + 10} ${height}`, role: 'img',
    'aria-label': `${lanes.length} compiled rates`,
  });
  lanes.forEach((lane, index) => picture.append(laneGroup(lane, index, horizon)));
  picture.append(axis(horizon, lanes.length * LANE_HEIGHT + 4));
  const caption = document.createElement('p');
  caption.className = 'muted';
  caption.textContent = `${lanes.length} compiled rate${lanes.length === 1 ? '' : 's'}, ` +
    `${multitasking ? 'multitasking' : 'single-tasking'}, fundamental step ${fundamentalStep} s. ` +
    'Compile maps each periodic rate to a function of its own.';
  container.replaceChildren(caption, picture);
}
