// The editor's page: tabs of the mapping's tables, the task picture, the validation panel and
// the model's state. Every change goes to the server, which answers the model's new revision.
import { Api, ApiError } from './api.js';
import { Grid } from './grid.js';
import { showPreview } from './preview.js';
import { drawTasks } from './tasks.js';

const api = new Api();
const byId = (id) => document.getElementById(id);
const FILTER_DELAY_MS = 200;
let tab = 'functions';

function notice(text) {
  const element = byId('notice');
  element.textContent = text;
  element.hidden = !text;
}

function reportError(error) {
  // A conflict has its own banner.
  if (!(error instanceof ApiError && error.status === 409)) notice(error.message);
}

function showState(state) {
  byId('revision').textContent = state.revision;
  byId('unsaved').hidden = !state.unsaved;
  byId('undo').disabled = !state.canUndo;
  byId('redo').disabled = !state.canRedo;
}

function showEvents(title, events) {
  const element = byId('events');
  element.classList.remove('muted');
  const heading = document.createElement('p');
  heading.textContent = events.length
    ? `${title} fired ${events.length} event${events.length === 1 ? '' : 's'}:`
    : `${title} fired no events.`;
  const list = document.createElement('ul');
  list.className = 'event-list';
  for (const event of events) {
    const item = document.createElement('li');
    item.textContent = event;
    list.append(item);
  }
  element.replaceChildren(heading, list);
}

function showProblems(problems) {
  byId('validation-summary').textContent = problems.length
    ? `${problems.length} problem${problems.length === 1 ? '' : 's'}`
    : 'No problems: the mapping is fit for code generation.';
  byId('validation-summary').className = problems.length ? 'problems-found' : 'muted';
  byId('problems').replaceChildren(...problems.map((problem) => {
    const item = document.createElement('li');
    const link = document.createElement('button');
    link.type = 'button';
    link.className = 'problem-link';
    link.textContent = problem.path ? `${problem.path}: ${problem.message}` : problem.message;
    link.disabled = !problem.at;
    link.addEventListener('click', () => goToProblem(problem.at));
    item.append(link);
    return item;
  }));
}

async function goToProblem(at) {
  byId('filter').value = '';
  await selectTab(at.table, false);
  await grid.reveal(at.row, at.column);
}

async function refreshChecks() {
  try {
    showProblems((await api.read('validate')).problems);
    byId('checksum').textContent = (await api.read('checksum')).checksum;
  } catch (error) {
    reportError(error);
  }
}

async function showTasks() {
  try {
    drawTasks(byId('tasks'), await api.read('tasks'));
  } catch (error) {
    byId('tasks').textContent = error.message;
  }
}

async function refreshPreview() {
  try {
    showPreview(await api.read('preview'));
  } catch (error) {
    byId('preview-text').textContent = error.message;
  }
}

// Views that are not tables of rows.
const VIEWS = { tasks: showTasks, preview: refreshPreview };

async function refreshView() {
  if (VIEWS[tab]) await VIEWS[tab]();
  else await grid.reload();
}

async function afterChange(answer, title) {
  showState(answer);
  if (title) showEvents(title, answer.events || []);
  notice(answer.warnings ? answer.warnings.join(' ') : '');
  await refreshView();
  await refreshChecks();
}

// A cell's new value: a set of its property, or a call of its method with the value last.
async function commitCell(spec, value) {
  const text = spec.values && value in spec.values ? spec.values[value] : value;
  const answer = spec.set
    ? await api.change('set', { path: spec.set, value: text })
    : await api.change('call', { method: spec.call, arguments: [...spec.args, text] });
  await afterChange(answer);
}

const grid = new Grid(byId('grid'), {
  fetchRows: (table, offset, count, filter) => api.read('rows', { table, offset, count, filter }),
  commit: commitCell,
  check: (text) => api.read('prototype', { text }),
  onRows: (total) => {
    byId('row-count').textContent = `${total} row${total === 1 ? '' : 's'}`;
  },
  onFirstRows: () => {
    performance.mark('vantor-first-rows');
    document.body.dataset.ready = 'true';
  },
  onError: reportError,
});

async function selectTab(name, keepFilter = true) {
  tab = name;
  for (const button of document.querySelectorAll('[data-tab]'))
    button.setAttribute('aria-selected', String(button.dataset.tab === name));
  const view = VIEWS[name];
  byId('grid').hidden = Boolean(view);
  for (const other of Object.keys(VIEWS)) byId(other).hidden = other !== name;
  byId('table-tools').hidden = Boolean(view);
  if (view) {
    await view();
    return;
  }
  await grid.show(name, keepFilter ? byId('filter').value : '');
  byId('grid').focus();
}

async function runChange(command, title) {
  try {
    await afterChange(await api.change(command), title);
  } catch (error) {
    reportError(error);
  }
}

async function save() {
  try {
    const answer = await api.change('save');
    showState(answer);
    notice(`Saved to ${answer.savedTo}.`);
  } catch (error) {
    reportError(error);
  }
}

function onStale(revision) {
  byId('conflict-text').textContent =
    `The model is at revision ${revision}, but this page shows revision ${api.revision}: it ` +
    'was changed from another page. Your edit was not made. Reload to see the model as it is.';
  byId('conflict').hidden = false;
}

async function reload() {
  const state = await api.read('state');
  api.revision = state.revision;
  showState(state);
  byId('conflict').hidden = true;
  await refreshView();
  await refreshChecks();
}

function wireControls() {
  for (const button of document.querySelectorAll('[data-tab]'))
    button.addEventListener('click', () => selectTab(button.dataset.tab));
  let timer = 0;
  byId('filter').addEventListener('input', () => {
    clearTimeout(timer);
    timer = setTimeout(() => grid.show(tab, byId('filter').value), FILTER_DELAY_MS);
  });
  byId('undo').addEventListener('click', () => runChange('undo'));
  byId('redo').addEventListener('click', () => runChange('redo'));
  byId('sync').addEventListener('click', () => runChange('sync', 'Sync'));
  byId('compile').addEventListener('click', () => runChange('compile', 'Compile'));
  byId('save').addEventListener('click', save);
  byId('reload').addEventListener('click', reload);
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.target.closest('input, select')) return;
    const key = event.key.toLowerCase();
    if (key === 'z' && !event.shiftKey) runChange('undo');
    else if (key === 'y' || (key === 'z' && event.shiftKey)) runChange('redo');
    else if (key === 's') save();
    else return;
    event.preventDefault();
  });
  api.onStale = onStale;
}

async function start() {
  wireControls();
  const state = await api.read('state');
  api.revision = state.revision;
  showState(state);
  byId('model-name').textContent = state.model;
  document.title = `${state.model}: C++ code mapping`;
  byId('grid').focus();
  await selectTab('functions');
  await refreshChecks();
}

start().catch(reportError);
