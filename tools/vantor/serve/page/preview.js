// The preview: the files the host's code generator makes of the current mapping, in memory.
// The header is shown first; the page asks again after every change while it is open.

const byId = (id) => document.getElementById(id);

function listItem(text, kind) {
  const item = document.createElement('li');
  item.className = kind;
  item.textContent = text;
  return item;
}

export function showPreview(answer) {
  const select = byId('preview-file');
  const chosen = select.value;
  const files = answer.files;
  select.replaceChildren(...files.map((file) => new Option(file.name, file.name)));
  const header = files.find((file) => file.name.endsWith('.hpp'));
  if (files.some((file) => file.name === chosen)) select.value = chosen;
  else if (header) select.value = header.name;
  const show = () => {
    const file = files.find((f) => f.name === select.value);
    byId('preview-text').textContent = file ? file.text : '';
  };
  select.onchange = show;
  show();
  byId('preview-findings').replaceChildren(
    ...answer.problems.map((text) => listItem(text, 'problem')),
    ...answer.warnings.map((text) => listItem(text, 'warning')));
  if (!files.length && !answer.problems.length)
    byId('preview-findings').append(listItem('The generator made no file.', 'warning'));
}
