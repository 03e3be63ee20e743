// The words a job and a candidate fact are compared by: Latin words and Chinese words, in
// their compatibility form and lower case, without the filler words every posting uses.
export const normaliseText = (text: string): string => text.trim().normalize('NFKC').toLowerCase();

const STOP_WORDS = new Set([
  'and', 'for', 'the', 'with', 'our', 'your', 'from', 'have', 'will', 'work', 'job', 'team', 'years', 'year', 'experience',
  'responsibilities', 'responsibility', 'requirements', 'required', 'preferred', 'ability', 'skills', 'strong',
  '岗位', '要求', '职责', '经验', '熟悉', '负责', '能力', '相关', '优先', '以上', '具备', '进行', '工作', '完成', '项目', '团队',
  '协助', '支持', '人员', '人员招聘', '能够', '良好', '使用', '其他', '至少', '以及', '我们', '招聘', '以上学历',
]);

const LATIN_WORD = /[a-z][a-z0-9.+#-]{1,28}/g;
const HAN_RUN = /\p{Script=Han}+/gu;
const UNSEGMENTED_RUN_LIMIT = 8;

type WordSegmenter = { segment(text: string): Iterable<{ segment: string; isWordLike?: boolean }> };

function chineseSegmenter(): WordSegmenter | null {
  const segmenterClass = (Intl as unknown as { Segmenter?: new (locale: string, options: { granularity: 'word' }) => WordSegmenter }).Segmenter;
  return segmenterClass ? new segmenterClass('zh', { granularity: 'word' }) : null;
}

const segmenter = chineseSegmenter();

function hanWords(run: string, words: WordSegmenter | null): string[] {
  if (!words) return [...run].length <= UNSEGMENTED_RUN_LIMIT ? [run] : [];
  return [...words.segment(run)].filter((piece) => piece.isWordLike !== false).map((piece) => piece.segment);
}

export function termsOf(text: string, words: WordSegmenter | null = segmenter): Set<string> {
  const normalised = normaliseText(text);
  const candidates = [
    ...[...normalised.matchAll(LATIN_WORD)].map((match) => match[0].replace(/[.-]+$/, '')),
    ...[...normalised.matchAll(HAN_RUN)].flatMap((match) => hanWords(match[0], words)),
  ];
  return new Set(candidates.filter((term) => [...term].length >= 2 && !STOP_WORDS.has(term)));
}

// Posting text splits into pieces at line ends and sentence ends.
export function jobTextPieces(text: string): string[] {
  return text
    .split(/\n|(?<=[。；！？])|(?<=[.!?])\s+/)
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
}

// A description splits at line ends, Chinese sentence ends, and Latin sentence ends that a
// capital letter follows (so "v2.0 release" stays whole).
export function descriptionSentences(text: string): string[] {
  return text
    .split(/\n|(?<=[。！？])|(?<=[.!?])\s+(?=[A-Z])/)
    .map((sentence) => sentence.trim())
    .filter((sentence) => sentence !== '');
}
