// An assistant's text as the panel shows it: reasoning between the think markers, the answer
// outside them. A marker left open runs to the end of the text.
const OPEN = '<think>';
const CLOSE = '</think>';

export interface SplitAnswer {
  answer: string;
  reasoning: string;
}

export function splitThinking(text: string): SplitAnswer {
  const outside: string[] = [];
  const inside: string[] = [];
  let rest = text;
  for (;;) {
    const open = rest.indexOf(OPEN);
    if (open < 0) {
      outside.push(rest);
      break;
    }
    outside.push(rest.slice(0, open));
    const afterOpen = rest.slice(open + OPEN.length);
    const close = afterOpen.indexOf(CLOSE);
    if (close < 0) {
      inside.push(afterOpen);
      break;
    }
    inside.push(afterOpen.slice(0, close));
    rest = afterOpen.slice(close + CLOSE.length);
  }
  return {
    answer: outside.join('').replace(/\n{3,}/g, '\n\n').trim(),
    reasoning: inside
      .map((part) => part.trim())
      .filter((part) => part !== '')
      .join('\n\n'),
  };
}

// The reasoning on show for a message: what the stream reported and what the text carried.
export function messageReasoning(content: string, thinkingContent: string | undefined): { answer: string; reasoning: string } {
  const split = splitThinking(content);
  const reported = thinkingContent?.trim() ?? '';
  return { answer: split.answer, reasoning: [reported, split.reasoning].filter((part) => part !== '').join('\n\n') };
}
