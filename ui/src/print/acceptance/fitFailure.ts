// The messages a failed fit of a generated resume ends with: each tells the user what to add,
// shorten or change before generating again.

export type FitFailureKind = 'short' | 'missing' | 'unreadable' | 'overflow' | 'fixed-overflow';

interface FailureTexts {
  zh: string;
  en: string;
}

const SHORT_AI: FailureTexts = {
  zh: '按岗撰写的正文仍不足以填满可读的 A4 单页。请补充具体岗位职责或相关经历，也可以换用其他模板后重新生成。',
  en: 'The tailored content does not fill one readable A4 page. Add specific job duties or related experience, or try another template and regenerate.',
};
const SHORT: FailureTexts = {
  zh: '可核实的正文不足以填满可读的 A4 单页。请补充与岗位相关的经历、项目或成果后重新生成。',
  en: 'There is not enough verified content to fill one readable A4 page. Add relevant experience, projects, or achievements and regenerate.',
};
const MISSING: FailureTexts = {
  zh: 'A4 打印稿缺少关键事实。请确认这些事实所在的区块可见，或缩短其他内容后重新生成。',
  en: 'Key facts are missing from the printed A4 page. Make their sections visible or shorten other content, then regenerate.',
};
const UNREADABLE: FailureTexts = {
  zh: '无法读取 A4 打印稿的正文。请确认已安装 Chrome 或 Edge，或换用其他模板和字体后重试。',
  en: 'The A4 PDF text could not be read. Check that Chrome or Edge is installed, or retry with a different template and font.',
};
const OVERFLOW_AI: FailureTexts = {
  zh: '固定资料与必要的岗位正文无法同时放进可读的 A4 单页。请精简较长的固定资料或换用更紧凑的模板后重试。',
  en: 'The fixed information and essential job content do not fit one readable A4 page. Shorten the longest fixed sections or try a more compact template.',
};
const OVERFLOW: FailureTexts = {
  zh: '当前内容在可读排版下仍超出 A4 单页。请缩短最长的区块，或解锁可精简的区块后重新生成。',
  en: 'The resume exceeds one readable A4 page. Shorten the longest sections or unlock sections that can be trimmed, then regenerate.',
};
const FIXED_OVERFLOW: FailureTexts = {
  zh: '基本信息、教育经历和资格证书已超过可读的 A4 单页。请在个人信息页精简过长的固定资料，或换用更紧凑的模板。',
  en: 'Basic information, education and certifications alone exceed one readable A4 page. Shorten the longest fixed sections or try a more compact template.',
};

function failureTexts(kind: FitFailureKind, aiAuthored: boolean): FailureTexts {
  switch (kind) {
    case 'short':
      return aiAuthored ? SHORT_AI : SHORT;
    case 'missing':
      return MISSING;
    case 'unreadable':
      return UNREADABLE;
    case 'overflow':
      return aiAuthored ? OVERFLOW_AI : OVERFLOW;
    case 'fixed-overflow':
      return FIXED_OVERFLOW;
  }
}

export function fitFailureError(kind: FitFailureKind, language: string, aiAuthored: boolean): Error {
  const texts = failureTexts(kind, aiAuthored);
  return new Error(language.toLowerCase().startsWith('zh') ? texts.zh : texts.en);
}
