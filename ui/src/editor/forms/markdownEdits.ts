// Toolbar edits of a Markdown text box: each takes the text and the selection and gives the
// new text with the selection to set.
export interface TextEdit {
  text: string;
  start: number;
  end: number;
}

export function wrapSelection(text: string, start: number, end: number, before: string, after = before): TextEdit {
  const inner = text.slice(start, end);
  return { text: text.slice(0, start) + before + inner + after + text.slice(end), start: start + before.length, end: start + before.length + inner.length };
}

// The link button of the single text box: the selection (or the stand-in text, in the interface
// language) becomes the link text, and the word url is selected for typing over.
export function insertLink(text: string, start: number, end: number, standIn = '链接文字'): TextEdit {
  const label = start === end ? standIn : text.slice(start, end);
  const inserted = `[${label}](url)`;
  const urlStart = start + label.length + 3;
  return { text: text.slice(0, start) + inserted + text.slice(end), start: urlStart, end: urlStart + 3 };
}

// The list button of the single text box: the caret's line gains or loses its "- ".
export function toggleLineBullet(text: string, caret: number): TextEdit {
  const lineStart = text.lastIndexOf('\n', caret - 1) + 1;
  if (text.startsWith('- ', lineStart)) {
    const moved = Math.max(lineStart, caret - 2);
    return { text: text.slice(0, lineStart) + text.slice(lineStart + 2), start: moved, end: moved };
  }
  return { text: text.slice(0, lineStart) + '- ' + text.slice(lineStart), start: caret + 2, end: caret + 2 };
}

// The list button of the highlight editor: every touched line loses "- " when all have it,
// otherwise every one gains it; the changed lines end up selected.
export function toggleBulletLines(text: string, start: number, end: number): TextEdit {
  const blockStart = text.lastIndexOf('\n', start - 1) + 1;
  const nextBreak = text.indexOf('\n', end);
  const blockEnd = nextBreak === -1 ? text.length : nextBreak;
  const lines = text.slice(blockStart, blockEnd).split('\n');
  const allBulleted = lines.every((line) => line.startsWith('- '));
  const block = lines.map((line) => (allBulleted ? line.slice(2) : `- ${line}`)).join('\n');
  return { text: text.slice(0, blockStart) + block + text.slice(blockEnd), start: blockStart, end: blockStart + block.length };
}
