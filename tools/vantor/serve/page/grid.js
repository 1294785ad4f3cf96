// A table of the mapping that renders only the rows in view and asks the server for them a page
// at a time, so a model of 100k blocks opens as fast as a small one. It is edited as a
// spreadsheet: arrows move, Enter or typing edits, Enter or Tab commits, Escape cancels.

const ROW_HEIGHT = 28;
const PAGE_ROWS = 100;
const OVERSCAN_ROWS = 8;
const CHECK_DELAY_MS = 120;

// Column widths in em; others take 14.
const COLUMN_EM = {
  kind: 11, name: 12, port: 10, rate: 16, prototype: 20, category: 15, MaxMsgNum: 9, Priority: 7,
  ConfigurationMode: 13, ReaderWriterPath: 16,
};

const cellKey = (row, column) => `${row}:${column}`;

export function isEditable(spec) {
  return Boolean(spec && spec.enabled !== false && (spec.set || spec.call));
}

export class Grid {
  // `fetchRows(table, offset, count, filter)` answers rows of the server's; `commit(spec, value)`
  // changes the model and rejects with the server's error; `check(text)` answers the parse of a
  // prototype; `onRows(total)` follows the row count; `onFirstRows()` is called once, when rows
  // from the server are first on screen; `onError(error)` hears of rows that could not be had.
  constructor(element, { fetchRows, commit, check, onRows, onFirstRows, onError }) {
    this.element = element;
    this.fetchRows = fetchRows;
    this.commit = commit;
    this.check = check;
    this.onRows = onRows;
    this.onFirstRows = onFirstRows;
    this.onError = onError;
    this.columns = [];
    this.total = 0;
    this.pages = new Map();
    this.generation = 0;
    this.answered = -1;
    this.active = { row: 0, col: 0 };
    this.editing = null;
    this.messages = new Map();
    this.rowElements = new Map();
    this.renderQueued = false;
    this.firstRowsShown = false;

    this.head = document.createElement('div');
    this.head.className = 'grid-head';
    this.head.setAttribute('role', 'row');
    this.body = document.createElement('div');
    this.body.className = 'grid-body';
    this.spacer = document.createElement('div');
    this.spacer.className = 'grid-spacer';
    // The head scrolls along sideways and stays on top: it is the body's first row.
    this.body.append(this.head, this.spacer);
    element.append(this.body);

    this.body.addEventListener('scroll', () => this.#queueRender());
    element.addEventListener('keydown', (event) => this.#onKey(event));
    element.addEventListener('mousedown', (event) => this.#onPointer(event, false));
    element.addEventListener('dblclick', (event) => this.#onPointer(event, true));
    new ResizeObserver(() => this.#queueRender()).observe(this.body);
  }

  // Shows a table from its first row, keeping only rows that hold `filter`.
  async show(table, filter) {
    this.table = table;
    this.filter = filter;
    delete this.element.dataset.table;
    this.active = { row: 0, col: 0 };
    this.messages.clear();
    this.body.scrollTop = 0;
    await this.reload();
  }

  // Asks again for the rows in view, after the model changed.
  async reload() {
    this.editing = null;
    this.generation += 1;
    this.pages.clear();
    const first = this.#firstVisible();
    await this.#load(Math.floor(first / PAGE_ROWS));
    this.#layoutColumns();
    this.#queueRender();
  }

  // Makes a cell the active one and brings it into view: where a validation problem points.
  async reveal(row, columnKey) {
    await this.show(this.table, '');
    const col = Math.max(0, this.columns.findIndex((c) => c.key === columnKey));
    this.#activate(row, col);
    this.element.focus();
  }

  setMessage(row, columnKey, text, kind) {
    const key = cellKey(row, columnKey);
    if (text) this.messages.set(key, { text, kind });
    else this.messages.delete(key);
    this.#queueRender();
  }

  #firstVisible() {
    return Math.floor(this.body.scrollTop / ROW_HEIGHT);
  }

  #load(page) {
    if (this.pages.has(page)) return this.pages.get(page);
    const generation = this.generation;
    const loading = this.fetchRows(this.table, page * PAGE_ROWS, PAGE_ROWS, this.filter).then((answer) => {
      if (generation !== this.generation) return;
      this.answered = generation;
      this.pages.set(page, answer.rows);
      if (!this.columns.length || answer.columns.length !== this.columns.length ||
          answer.columns.some((c, i) => c.key !== this.columns[i].key)) {
        this.columns = answer.columns;
        this.#layoutColumns();
      }
      if (answer.total !== this.total) {
        this.total = answer.total;
        this.onRows(this.total);
      }
      this.#queueRender();
    }).catch((error) => {
      // Rows that could not be had stay placeholders until the next reload.
      if (generation === this.generation) this.pages.set(page, []);
      this.onError(error);
    });
    this.pages.set(page, loading);
    return loading;
  }

  #rowData(row) {
    const page = this.pages.get(Math.floor(row / PAGE_ROWS));
    return Array.isArray(page) ? page[row % PAGE_ROWS] : undefined;
  }

  #spec(row, col) {
    const data = this.#rowData(row);
    const column = this.columns[col];
    return data && column ? data.cells[column.key] : undefined;
  }

  #layoutColumns() {
    // Fixed widths, so that every row lines up whatever its text; the last column takes the
    // rest.
    const widths = this.columns.map((c) => COLUMN_EM[c.key] || 14);
    const template = widths.map((w, i) => (i === widths.length - 1 ? `minmax(${w}em, 1fr)` : `${w}em`));
    this.element.style.setProperty('--columns', template.join(' '));
    this.element.style.setProperty('--width', `${widths.reduce((a, b) => a + b, 0)}em`);
    this.head.replaceChildren(...this.columns.map((column) => {
      const cell = document.createElement('div');
      cell.className = 'cell head';
      cell.setAttribute('role', 'columnheader');
      cell.textContent = column.title;
      return cell;
    }));
    for (const element of this.rowElements.values()) element.remove();
    this.rowElements.clear();
  }

  #queueRender() {
    if (this.renderQueued) return;
    this.renderQueued = true;
    requestAnimationFrame(() => {
      this.renderQueued = false;
      this.#render();
    });
  }

  #render() {
    this.spacer.style.height = `${this.total * ROW_HEIGHT}px`;
    const first = Math.max(0, this.#firstVisible() - OVERSCAN_ROWS);
    const shown = Math.ceil(this.body.clientHeight / ROW_HEIGHT) + 2 * OVERSCAN_ROWS;
    const last = Math.min(this.total, first + shown) - 1;
    for (const [row, element] of this.rowElements) {
      if (row >= first && row <= last) continue;
      element.remove();
      this.rowElements.delete(row);
    }
    let filled = 0;
    for (let row = first; row <= last; row += 1) {
      if (!this.#rowData(row)) this.#load(Math.floor(row / PAGE_ROWS));
      if (this.editing && this.editing.row === row) continue;
      this.#renderRow(row);
      if (this.#rowData(row)) filled += 1;
    }
    // Tells what the rows on screen are of, once they are there (or known to be none).
    if (this.answered !== this.generation || (!filled && this.total)) return;
    this.element.dataset.table = this.table;
    if (!this.firstRowsShown) {
      this.firstRowsShown = true;
      this.onFirstRows();
    }
  }

  #renderRow(row) {
    let element = this.rowElements.get(row);
    if (!element) {
      element = document.createElement('div');
      element.className = 'row';
      element.setAttribute('role', 'row');
      element.style.top = `${row * ROW_HEIGHT}px`;
      element.dataset.row = row;
      this.spacer.append(element);
      this.rowElements.set(row, element);
    }
    const data = this.#rowData(row);
    // A row is built again only when what it shows has changed.
    const stamp = this.#stamp(row, data);
    if (element.dataset.stamp === stamp) return;
    element.dataset.stamp = stamp;
    element.dataset.path = data ? data.path : '';
    element.replaceChildren(...this.columns.map((column, col) =>
      this.#renderCell(row, col, column, data ? data.cells[column.key] : undefined, data)));
  }

  // After an edit, whose editor the row's stamp knows nothing of.
  #redrawRow(row) {
    const element = this.rowElements.get(row);
    if (element) delete element.dataset.stamp;
    this.#renderRow(row);
  }

  #stamp(row, data) {
    const active = row === this.active.row ? this.active.col : -1;
    const messages = this.columns.map((c) => this.messages.get(cellKey(row, c.key))?.text ?? '');
    return JSON.stringify([this.generation, Boolean(data), active, messages]);
  }

  #renderCell(row, col, column, spec, data) {
    const cell = document.createElement('div');
    cell.className = 'cell';
    cell.setAttribute('role', 'gridcell');
    cell.dataset.col = column.key;
    if (!data) {
      cell.textContent = '…';
      cell.classList.add('loading');
    } else if (spec) {
      const text = document.createElement('span');
      text.className = 'text';
      text.textContent = spec.text;
      cell.append(text);
      if (!isEditable(spec)) cell.classList.add(spec.enabled === false ? 'disabled' : 'readonly');
      if (spec.note) cell.title = spec.note;
    }
    if (row === this.active.row && col === this.active.col) {
      cell.classList.add('active');
      cell.setAttribute('aria-selected', 'true');
    }
    const message = this.messages.get(cellKey(row, column.key));
    if (message) cell.append(this.#messageElement(message));
    return cell;
  }

  #messageElement({ text, kind }) {
    const element = document.createElement('div');
    element.className = `cell-message ${kind}`;
    element.setAttribute('role', kind === 'error' ? 'alert' : 'status');
    element.textContent = text;
    return element;
  }

  #cellElement(row, col) {
    const element = this.rowElements.get(row);
    return element ? element.children[col] : undefined;
  }

  #activate(row, col) {
    if (!this.total) return;
    this.active = {
      row: Math.min(Math.max(row, 0), this.total - 1),
      col: Math.min(Math.max(col, 0), this.columns.length - 1),
    };
    // Below the head, which is one row high.
    const top = this.active.row * ROW_HEIGHT;
    const bottom = top + 2 * ROW_HEIGHT;
    if (top < this.body.scrollTop) this.body.scrollTop = top;
    else if (bottom > this.body.scrollTop + this.body.clientHeight)
      this.body.scrollTop = bottom - this.body.clientHeight;
    this.#render();
    const cell = this.#cellElement(this.active.row, this.active.col);
    if (cell) cell.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }

  #move(rows, cols) {
    this.#activate(this.active.row + rows, this.active.col + cols);
  }

  // Tab goes along the row and on to the next one.
  #tab(backwards) {
    let { row, col } = this.active;
    col += backwards ? -1 : 1;
    if (col >= this.columns.length) [row, col] = [row + 1, 0];
    if (col < 0) [row, col] = [row - 1, this.columns.length - 1];
    if (row >= 0 && row < this.total) this.#activate(row, col);
  }

  #onPointer(event, edit) {
    const cell = event.target.closest('.cell:not(.head)');
    if (!cell || (this.editing && cell.contains(this.editing.input))) return;
    const row = Number(cell.parentElement.dataset.row);
    const col = [...cell.parentElement.children].indexOf(cell);
    if (this.editing) this.#commitEdit(0, 0);
    this.#activate(row, col);
    if (edit) this.#startEdit();
  }

  #onKey(event) {
    if (this.editing) {
      this.#onEditingKey(event);
      return;
    }
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const pageRows = Math.max(1, Math.floor(this.body.clientHeight / ROW_HEIGHT) - 1);
    const moves = {
      ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1],
      PageUp: [-pageRows, 0], PageDown: [pageRows, 0],
    };
    if (moves[event.key]) {
      this.#move(...moves[event.key]);
    } else if (event.key === 'Home') {
      this.#activate(this.active.row, 0);
    } else if (event.key === 'End') {
      this.#activate(this.active.row, this.columns.length - 1);
    } else if (event.key === 'Tab') {
      this.#tab(event.shiftKey);
    } else if (event.key === 'Enter' || event.key === 'F2') {
      this.#startEdit();
      // How long a key takes to open the editor, for the editor's benchmark.
      if (this.editing) performance.measure('vantor-key-to-editor', { start: event.timeStamp });
    } else if (event.key === 'Escape') {
      this.setMessage(this.active.row, this.columns[this.active.col].key, '');
    } else if (event.key.length === 1) {
      this.#startEdit(event.key);
    } else {
      return;
    }
    event.preventDefault();
  }

  #onEditingKey(event) {
    if (event.key === 'Enter') this.#commitEdit(1, 0);
    else if (event.key === 'Tab') this.#commitEdit(0, event.shiftKey ? -1 : 1, true);
    else if (event.key === 'Escape') this.#cancelEdit();
    else return;
    event.preventDefault();
  }

  // Opens the active cell's editor: a list of the allowed values, or a text field that
  // starts with `typed` when a key started the edit.
  #startEdit(typed) {
    const { row, col } = this.active;
    const spec = this.#spec(row, col);
    const cell = this.#cellElement(row, col);
    if (!isEditable(spec) || !cell) return;
    let input;
    if (spec.options) {
      input = document.createElement('select');
      const options = spec.options.includes(spec.text) ? spec.options : [spec.text, ...spec.options];
      for (const text of options) input.append(new Option(text, text, false, text === spec.text));
    } else {
      input = document.createElement('input');
      input.type = 'text';
      input.spellcheck = false;
      input.value = typed === undefined ? spec.text : typed;
    }
    input.className = 'cell-editor';
    input.setAttribute('aria-label', this.columns[col].title);
    const column = this.columns[col].key;
    this.editing = { row, col, column, input, spec };
    cell.replaceChildren(input);
    cell.classList.add('editing');
    if (spec.check === 'prototype') {
      let timer = 0;
      input.addEventListener('input', () => {
        clearTimeout(timer);
        timer = setTimeout(() => this.#checkPrototype(row, column, input.value), CHECK_DELAY_MS);
      });
      if (typed !== undefined) this.#checkPrototype(row, column, input.value);
    }
    input.focus();
    if (input.select && typed === undefined) input.select();
  }

  // Shows the parse error of the text being typed beside the cell; nothing is changed.
  async #checkPrototype(row, column, text) {
    const answer = await this.check(text);
    if (!this.editing || this.editing.row !== row || this.editing.input.value !== text) return;
    const key = cellKey(row, column);
    if (answer.ok) this.messages.delete(key);
    else this.messages.set(key, { text: answer.error, kind: 'warn' });
    const cell = this.#cellElement(row, this.editing.col);
    cell.querySelector('.cell-message')?.remove();
    if (!answer.ok) cell.append(this.#messageElement(this.messages.get(key)));
  }

  #cancelEdit() {
    const { row, column } = this.editing;
    this.editing = null;
    this.messages.delete(cellKey(row, column));
    this.#redrawRow(row);
    this.element.focus();
  }

  async #commitEdit(rows, cols, tab = false) {
    const { row, column, input, spec } = this.editing;
    const value = input.value;
    this.editing = null;
    const key = cellKey(row, column);
    this.messages.delete(key);
    this.element.focus();
    if (tab) this.#tab(cols < 0);
    else this.#move(rows, cols);
    if (value === spec.text) {
      this.#redrawRow(row);
      return;
    }
    spec.text = value;
    this.#redrawRow(row);
    try {
      await this.commit(spec, value);
    } catch (error) {
      // A refused value: the model is unchanged, and the reason stands beside the cell.
      if (error.status !== 409) this.messages.set(key, { text: error.message, kind: 'error' });
      await this.reload();
    }
  }
}
