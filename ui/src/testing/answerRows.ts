// The answers models give, as a table: the ways a well-formed answer arrives, and the ways an
// answer a flow cannot use arrives. Each row says whether a flow may take a result from it.
export interface AnswerRow {
  row: string;
  answer: string;
  usable: boolean;
}

export interface AnswerShapes {
  wellFormed: unknown;
  // The right shape with every field empty.
  emptyFields: unknown;
  // The answer as the prompt asks for it, around the JSON text.
  wrap?: (json: string) => string;
}

export function answerRows({ wellFormed, emptyFields, wrap = (json) => json }: AnswerShapes): AnswerRow[] {
  const json = JSON.stringify(wellFormed, null, 2);
  const otherShape = Array.isArray(wellFormed) ? JSON.stringify({ issues: wellFormed }) : JSON.stringify([wellFormed]);
  return [
    { row: 'well-formed', answer: wrap(json), usable: true },
    { row: 'fenced JSON', answer: `Here is the result.\n\`\`\`json\n${json}\n\`\`\``, usable: true },
    { row: 'prose only', answer: 'The resume reads well overall and matches the role.', usable: false },
    { row: 'an apology', answer: 'Sorry, the service is overloaded right now.', usable: false },
    { row: '{}', answer: wrap('{}'), usable: false },
    { row: 'an empty answer with a normal finish', answer: '', usable: false },
    { row: 'truncated JSON', answer: wrap(json.slice(0, Math.floor(json.length / 2))), usable: false },
    { row: 'the other container', answer: wrap(otherShape), usable: false },
    { row: 'the right shape with every field empty', answer: wrap(JSON.stringify(emptyFields)), usable: false },
  ];
}
