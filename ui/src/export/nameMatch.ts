// Finding a name in any text, in every form a person or a program writes it: in any letter
// case, with or without its diacritics ("Jose Garcia" for "José García"), with straight or
// curly apostrophes, its words joined or split by blanks, hyphens, dots or underscores
// ("LinWei_Resume", "linwei-cv" for "Lin Wei"), and a Chinese name with or without the blank
// between its characters. Texts are compared in a folded form, and every match is mapped back
// to the characters of the text it came from.

// The characters that may stand between the words of a name.
const WORD_SEPARATORS = String.raw`[\s\p{Pd}_.·・']*`;
const APOSTROPHES = /[’‘ʼ`´]/gu;

function foldCharacter(character: string): string {
  return character.normalize('NFD').replace(/\p{M}/gu, '').replace(APOSTROPHES, "'");
}

function foldCharacters(text: string): string {
  return [...text].map(foldCharacter).join('');
}

interface FoldedText {
  text: string;
  // For each code unit of the folded text, where its character starts and ends in the original.
  starts: number[];
  ends: number[];
}

function foldText(text: string): FoldedText {
  const folded: FoldedText = { text: '', starts: [], ends: [] };
  let at = 0;
  for (const character of text) {
    const piece = foldCharacter(character);
    for (let unit = 0; unit < piece.length; unit += 1) {
      folded.starts.push(at);
      folded.ends.push(at + character.length);
    }
    folded.text += piece;
    at += character.length;
  }
  return folded;
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');
}

const HAN = /\p{Script=Han}/u;
const LETTER_OR_DIGIT = /[\p{L}\p{N}]/u;

// A word: its characters, Chinese ones with blanks allowed between them.
function wordPattern(word: string): string {
  const characters = [...word];
  return characters
    .map((character, position) => {
      const next = characters[position + 1];
      const gap = next !== undefined && HAN.test(character) && HAN.test(next) ? String.raw`\s*` : '';
      return escapeRegExp(character) + gap;
    })
    .join('');
}

// A name in an alphabet matches only as whole words, so that "Lin" leaves "Linux" and "Berlin"
// readable. Chinese is written without spaces, so its names match anywhere.
const EDGE_BEFORE = String.raw`(?<![\p{L}\p{N}])`;
const EDGE_AFTER = String.raw`(?![\p{L}\p{N}])`;

function alphabetic(character: string | undefined): boolean {
  return character !== undefined && LETTER_OR_DIGIT.test(character) && !HAN.test(character);
}

function namePattern(name: string): RegExp {
  const words = foldCharacters(name)
    .split(/[\s\p{Pd}_.·・,，']+/u)
    .filter((word) => word !== '');
  const characters = [...words.join('')];
  const before = alphabetic(characters[0]) ? EDGE_BEFORE : '';
  const after = alphabetic(characters[characters.length - 1]) ? EDGE_AFTER : '';
  return new RegExp(before + words.map(wordPattern).join(WORD_SEPARATORS) + after, 'giu');
}

// The spans of the text that hold any of the names, in the original's code units, merged where
// they overlap.
function nameSpans(text: string, names: readonly string[]): [number, number][] {
  const folded = foldText(text);
  const spans: [number, number][] = [];
  for (const name of names) {
    if (foldCharacters(name).trim() === '') continue;
    for (const match of folded.text.matchAll(namePattern(name))) {
      if (match[0] === '') continue;
      const start = folded.starts[match.index]!;
      let end = folded.ends[match.index + match[0].length - 1]!;
      // Marks written apart from their letter belong to the name they follow.
      while (end < text.length && foldCharacter(String.fromCodePoint(text.codePointAt(end)!)) === '') {
        end += String.fromCodePoint(text.codePointAt(end)!).length;
      }
      spans.push([start, end]);
    }
  }
  spans.sort((first, second) => first[0] - second[0] || second[1] - first[1]);
  const merged: [number, number][] = [];
  for (const span of spans) {
    const last = merged[merged.length - 1];
    if (last && span[0] < last[1]) last[1] = Math.max(last[1], span[1]);
    else merged.push([...span]);
  }
  return merged;
}

// The text with every span of a name replaced by what `mask` makes of it.
export function replaceNames(text: string, names: readonly string[], mask: (found: string) => string): string {
  let replaced = '';
  let last = 0;
  for (const [start, end] of nameSpans(text, names)) {
    replaced += text.slice(last, start) + mask(text.slice(start, end));
    last = end;
  }
  return replaced + text.slice(last);
}
