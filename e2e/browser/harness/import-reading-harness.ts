// Runs every reader the import dialogs and the career profile call, on files of the shapes
// people make them in (built here), and tells what reached the model or the stored resume. The
// readers are listed from the code: the file kinds the dialogs accept, as the import reads
// them. A bridge double stands in for the host; a text file's bytes go to the real host's
// reader when the runner relays them (the browser tests do; WebKitGTK runs the Word and PDF rows).
import JSZip from 'jszip';
import { aiStreamEvent } from '../../../ui/src/testing/aiStreamEvents';
import { detectResumeFileKind, importExportedResumeJson } from '../../../ui/src/import/importExportedResumeJson';
import { importResumeFile } from '../../../ui/src/import/importResumeFile';
import { importProfileFile, PROFILE_IMPORT_ACCEPT, profileFileKind } from '../../../ui/src/import/profile/importProfileFile';
import { RESUME_FILE_ACCEPT } from '../../../ui/src/views/dashboard/create/ResumeFileDropZone';
import { big5, gb18030, gb18030ExportedJson, gb18030Json, shiftJis, windows1252, type EncodedText } from './encodedResumes';
import { tinyPdf, type PdfRun } from './tinyPdf';

declare global {
  interface Window {
    __hostRelay?: (command: string, args: Record<string, unknown>) => Promise<unknown>;
    importReading: typeof harness;
  }
}

interface Reached {
  modelText: string;
  pictures: number;
  stored: Record<string, unknown> | null;
  failure: string | null;
}

const MODEL_ANSWER = '{"personalInfo":{"fullName":"王小明"},"summary":"ok"}';

// The host as the readers meet it: streams answer at once with a resume, storing keeps the input.
function installHost(reached: Reached): void {
  const listeners = new Set<(event: { event: string; payload: unknown }) => void>();
  const emit = (requestId: string, kind: 'started' | 'completed', fields = {}) =>
    setTimeout(() => listeners.forEach((listener) => listener({ event: 'desktop://ai-stream', payload: aiStreamEvent(requestId, kind, fields) })), 0);
  const stream = (requestId: string, answer: string) => {
    emit(requestId, 'started');
    emit(requestId, 'completed', { accumulatedText: answer });
  };
  const answers: Record<string, (args: Record<string, unknown>) => unknown> = {
    get_workspace_settings_snapshot: () => ({ privacy: { maskEnabled: false } }),
    cancel_ai_stream: () => null,
    start_ai_prompt_stream: (args) => {
      const input = args.input as { requestId: string; prompt: string; images: string[] };
      reached.modelText = input.prompt;
      reached.pictures = input.images.length;
      stream(input.requestId, MODEL_ANSWER);
      return { requestId: input.requestId, provider: 'vendrasi', model: 'vendrasi', eventName: 'desktop://ai-stream', startedAtEpochMs: 1 };
    },
    parse_markdown_resume_stream: (args) => {
      const input = args.input as { requestId: string; content: string };
      reached.modelText = input.content;
      stream(input.requestId, JSON.stringify({ title: '王小明', sections: [{ sectionType: 'summary', title: '简介', content: { text: 'ok' } }] }));
      return { requestId: input.requestId };
    },
    import_document: (args) => {
      reached.stored = args.input as Record<string, unknown>;
      return { id: 'doc-1', ...(args.input as object) };
    },
  };
  window.__QUORVANE__ = {
    async invoke(command: string, args: Record<string, unknown> = {}) {
      if (command === 'decode_text_file') {
        if (!window.__hostRelay) throw 'this run reads no text files';
        return window.__hostRelay(command, args);
      }
      const answer = answers[command];
      if (!answer) throw `command ${command} is not built yet`;
      return answer(args);
    },
    listen(_event: string, callback: (event: { event: string; payload: unknown }) => void) {
      listeners.add(callback);
      return () => listeners.delete(callback);
    },
  };
}

// Every reader the dialogs call, by the kinds they accept: the resume dialogs read exported
// JSON on their own and every other kind through the resume import; the profile through its own.
type Reader = (file: File) => Promise<unknown>;
function readers(): Record<string, Reader> {
  const list: Record<string, Reader> = {};
  for (const ending of RESUME_FILE_ACCEPT.split(',')) {
    const kind = detectResumeFileKind(ending);
    list[`resume:${kind}`] = (file) => importResumeFile(file, { language: 'zh' });
    if (kind === 'json') list['exported:json'] = (file) => importExportedResumeJson(file, 'invalid');
  }
  for (const ending of PROFILE_IMPORT_ACCEPT.split(',')) list[`profile:${profileFileKind(ending)}`] = (file) => importProfileFile(file, () => undefined, { language: 'zh' });
  return list;
}

// ---- Word files -------------------------------------------------------------------------------
const W_NS = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const W = `xmlns:w="${W_NS}" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" xmlns:v="urn:schemas-microsoft-com:vml"`;
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const para = (text: string) => `<w:p><w:r><w:t xml:space="preserve">${text}</w:t></w:r></w:p>`;
const textBox = (...lines: string[]) => {
  const content = `<w:txbxContent>${lines.map(para).join('')}</w:txbxContent>`;
  return `<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wps:wsp><wps:txbx>${content}</wps:txbx></wps:wsp></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>${content}</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>`;
};
const BODY = para('工作经历') + para('2019-2021 某科技公司 后端工程师，负责支付系统的设计与开发');

async function wordFile(body: string, shown: { kind: string; root: string; xml: string }[] = [], prefix = 'w'): Promise<Uint8Array> {
  const zip = new JSZip();
  const relationships = (entries: [string, string][]) =>
    `<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${entries.map(([type, target], index) => `<Relationship Id="rId${index + 1}" Type="${REL}/${type}" Target="${target}"/>`).join('')}</Relationships>`;
  zip.file('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>');
  zip.file('_rels/.rels', relationships([['officeDocument', 'word/document.xml']]));
  const document = `<?xml version="1.0"?><w:document ${W}><w:body>${body}</w:body></w:document>`;
  zip.file('word/document.xml', prefix === 'w' ? document : document.replaceAll('w:', `${prefix}:`).replace('xmlns:w=', `xmlns:${prefix}=`));
  zip.file('word/_rels/document.xml.rels', relationships(shown.map((part, index) => [part.kind, `part${index}.xml`])));
  shown.forEach((part, index) => zip.file(`word/part${index}.xml`, `<?xml version="1.0"?><w:${part.root} ${W}>${part.xml}</w:${part.root}>`));
  return zip.generateAsync({ type: 'uint8array' });
}

// ---- PDF files --------------------------------------------------------------------------------
function twoColumns(left: string[], right: string[], font: 'latin' | 'cjk'): PdfRun[] {
  return [
    ...left.map((text, row) => ({ x: 50, y: 760 - row * 14, text, font })),
    ...right.map((text, row) => ({ x: 320, y: 760 - row * 14, text, font })),
  ];
}
const ENGLISH_LEFT = ['Experience', 'Built the billing service and', 'cut invoice time by 40% for', 'all merchants in two regions', 'Led the move of settlement', 'to an event log, keeping every', 'ledger entry auditable'];
const ENGLISH_RIGHT = ['Skills', 'Go, Java, PostgreSQL, Kafka,', 'Kubernetes, Terraform and', 'observability with Prometheus', 'Languages', 'English, Mandarin'];
const CHINESE_LEFT = ['工作经历', '主导从单体架构向微服务的迁移', '负责支付系统的设计与开发', '带领五人团队完成结算重构', '将对账耗时从两小时缩短到十分钟', '推动全链路监控与告警建设', '设计并上线风控规则引擎，拦截率提升三成', '负责核心交易链路的容量规划与压测', '编写团队代码规范并主持代码评审', '教育背景', '浙江大学，计算机科学与技术，本科'];
const CHINESE_RIGHT = ['专业技能', '熟悉分布式系统设计', '熟悉消息队列与缓存', '了解容器编排与监控', '精通关系型数据库的索引与调优', '熟悉持续集成与自动化部署流程', '语言能力', '英语六级，可作为工作语言', '普通话一级乙等'];

// ---- The table --------------------------------------------------------------------------------
interface Shape {
  kinds: string[];
  shape: string;
  engines: ('chromium' | 'webkit')[];
  file(): Promise<{ name: string; bytes: Uint8Array }>;
  // What must reach the model, in this order; what must not; or a failure, with nothing stored.
  reads?: string[];
  absent?: string[];
  pictures?: boolean;
  refused?: RegExp;
  stores?: Record<string, unknown>;
}

const BOTH: Shape['engines'] = ['chromium', 'webkit'];
const WORD = ['resume:docx', 'profile:docx'];
const PDF = ['resume:pdf', 'profile:pdf'];
const docx = (body: string, shown: { kind: string; root: string; xml: string }[] = [], prefix = 'w') => async () => ({ name: 'cv.docx', bytes: await wordFile(body, shown, prefix) });
const encoded = (name: string, text: EncodedText) => async () => ({ name, bytes: Uint8Array.from(text.bytes) });
const utf16 = (text: string, bom: boolean) => {
  const units = Array.from(text).flatMap((character) => {
    const code = character.charCodeAt(0);
    return [code & 0xff, code >> 8];
  });
  return Uint8Array.from([...(bom ? [0xff, 0xfe] : []), ...units]);
};

const SHAPES: Shape[] = [
  {
    kinds: WORD, shape: 'a page header with a text box', engines: BOTH,
    file: docx(BODY, [{ kind: 'header', root: 'hdr', xml: textBox('王小明', '电话：13912345678 | 邮箱：wxm@example.com') }]),
    reads: ['王小明', '电话：13912345678 | 邮箱：wxm@example.com', '工作经历'],
  },
  { kinds: WORD, shape: 'a page footer', engines: BOTH, file: docx(BODY, [{ kind: 'footer', root: 'ftr', xml: para('求职意向：后端开发 | 杭州') }]), reads: ['工作经历', '求职意向：后端开发 | 杭州'] },
  {
    kinds: WORD, shape: 'a footnote', engines: BOTH,
    file: docx(BODY, [{ kind: 'footnotes', root: 'footnotes', xml: `<w:footnote w:id="1">${para('曾获校级一等奖学金')}</w:footnote>` }]),
    reads: ['工作经历', '曾获校级一等奖学金'],
  },
  { kinds: WORD, shape: 'a text box in the body', engines: BOTH, file: docx(para('李雷') + textBox('邮箱：lilei@example.com') + BODY), reads: ['李雷', '邮箱：lilei@example.com', '工作经历'] },
  {
    kinds: WORD, shape: 'content controls', engines: BOTH,
    file: docx(`<w:sdt><w:sdtPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>${para('单击或点击此处输入文字。')}</w:sdtContent></w:sdt><w:sdt><w:sdtPr/><w:sdtContent>${para('求职意向：数据分析')}</w:sdtContent></w:sdt>${BODY}`),
    reads: ['求职意向：数据分析', '工作经历'], absent: ['单击或点击此处输入文字。'],
  },
  { kinds: WORD, shape: 'another namespace prefix', engines: BOTH, file: docx(BODY, [], 'ns0'), reads: ['工作经历', '2019-2021 某科技公司'] },
  { kinds: WORD, shape: 'a non-breaking hyphen', engines: BOTH, file: docx('<w:p><w:r><w:t>2019</w:t><w:noBreakHyphen/><w:t>2021 某科技公司 后端工程师</w:t></w:r></w:p>'), reads: ['2019-2021 某科技公司'] },
  { kinds: PDF, shape: 'two English columns', engines: BOTH, file: async () => ({ name: 'cv.pdf', bytes: tinyPdf([twoColumns(ENGLISH_LEFT, ENGLISH_RIGHT, 'latin')]) }), reads: [ENGLISH_LEFT.join('\n'), ENGLISH_RIGHT.join('\n')] },
  { kinds: PDF, shape: 'two Chinese columns', engines: BOTH, file: async () => ({ name: 'cv.pdf', bytes: tinyPdf([twoColumns(CHINESE_LEFT, CHINESE_RIGHT, 'cjk')]) }), reads: [CHINESE_LEFT.join('\n'), CHINESE_RIGHT.join('\n')] },
  {
    kinds: PDF, shape: 'a font that maps no glyph to a character', engines: BOTH,
    file: async () => ({ name: 'cv.pdf', bytes: tinyPdf([twoColumns(ENGLISH_LEFT, [], 'latin'), [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11].map((row) => ({ x: 50, y: 760 - row * 14, text: '王小明电话一三九一二三四五六七八工作经历负责支付系统', font: 'unmapped' as const }))]) }),
    pictures: true,
  },
  ...(['resume:markdown'] as const).flatMap((kind): Shape[] => [
    { kinds: [kind], shape: 'GB18030', engines: ['chromium'], file: encoded('cv.md', gb18030), reads: [gb18030.text.trim()] },
    { kinds: [kind], shape: 'Big5', engines: ['chromium'], file: encoded('cv.md', big5), reads: [big5.text.trim()] },
    { kinds: [kind], shape: 'Shift_JIS', engines: ['chromium'], file: encoded('cv.md', shiftJis), reads: [shiftJis.text.trim()] },
    { kinds: [kind], shape: 'windows-1252', engines: ['chromium'], file: encoded('cv.md', windows1252), reads: [windows1252.text.trim()] },
    { kinds: [kind], shape: 'UTF-16 with a byte-order mark', engines: ['chromium'], file: async () => ({ name: 'cv.md', bytes: utf16(gb18030.text, true) }), reads: [gb18030.text.trim()] },
    { kinds: [kind], shape: 'UTF-16 without one', engines: ['chromium'], file: async () => ({ name: 'cv.md', bytes: utf16(gb18030.text, false) }), reads: [gb18030.text.trim()] },
    { kinds: [kind], shape: 'bytes no encoding reads', engines: ['chromium'], file: async () => ({ name: 'cv.md', bytes: Uint8Array.from([0xfd, 0xfc, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0xfe, 0xff]) }), refused: /文字编码无法识别/ },
  ]),
  { kinds: ['resume:json'], shape: 'GB18030', engines: ['chromium'], file: encoded('cv.json', gb18030Json), stores: { title: '王小明' } },
  { kinds: ['exported:json'], shape: 'GB18030', engines: ['chromium'], file: encoded('cv.json', gb18030ExportedJson), stores: { title: '王小明的简历' } },
  { kinds: ['resume:json', 'exported:json'], shape: 'bytes no encoding reads', engines: ['chromium'], file: async () => ({ name: 'cv.json', bytes: Uint8Array.from([0xfd, 0xfc, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0xfe, 0xff]) }), refused: /文字编码无法识别/ },
  ...(['resume:image', 'profile:image'] as const).map((kind): Shape => ({ kinds: [kind], shape: 'a picture', engines: BOTH, file: async () => ({ name: 'cv.png', bytes: Uint8Array.from(atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=='), (c) => c.charCodeAt(0)) }), pictures: true })),
];

export interface Row {
  reader: string;
  shape: string;
  ok: boolean;
  says: string;
}

function judge(shape: Shape, reached: Reached): { ok: boolean; says: string } {
  const says = reached.failure !== null ? `refused: ${reached.failure}` : `model got ${reached.pictures} picture(s) and: ${JSON.stringify(reached.modelText.slice(0, 400))}; stored: ${JSON.stringify(reached.stored?.title ?? null)}`;
  if (shape.refused) return { ok: reached.failure !== null && shape.refused.test(reached.failure) && reached.stored === null, says };
  if (reached.failure !== null) return { ok: false, says };
  if (shape.pictures) return { ok: reached.pictures > 0, says };
  if (reached.pictures > 0) return { ok: false, says };
  if (shape.stores) return { ok: Object.entries(shape.stores).every(([key, value]) => reached.stored?.[key] === value), says };
  let from = 0;
  for (const text of shape.reads ?? []) {
    const at = reached.modelText.indexOf(text, from);
    if (at < 0) return { ok: false, says: `${says} — missing or out of order: ${JSON.stringify(text)}` };
    from = at + text.length;
  }
  const present = (shape.absent ?? []).find((text) => reached.modelText.includes(text));
  return present ? { ok: false, says: `${says} — holds ${JSON.stringify(present)}` } : { ok: true, says };
}

const harness = {
  // One row a reader and shape for this engine; a reader no shape covers is a failing row.
  async runTable(engine: 'chromium' | 'webkit'): Promise<Row[]> {
    const rows: Row[] = [];
    const list = readers();
    for (const reader of Object.keys(list)) {
      if (!SHAPES.some((shape) => shape.kinds.includes(reader))) rows.push({ reader, shape: '(none)', ok: false, says: 'no file shape covers this reader' });
    }
    for (const shape of SHAPES.filter((candidate) => candidate.engines.includes(engine))) {
      for (const reader of shape.kinds) {
        if (!list[reader]) continue;
        const reached: Reached = { modelText: '', pictures: 0, stored: null, failure: null };
        installHost(reached);
        const { name, bytes } = await shape.file();
        try {
          await list[reader](new File([bytes as BlobPart], name));
        } catch (failure) {
          reached.failure = failure instanceof Error ? failure.message : String(failure);
        }
        rows.push({ reader, shape: shape.shape, ...judge(shape, reached) });
      }
    }
    return rows;
  },
};

window.importReading = harness;
document.getElementById('ready')!.textContent = 'ready';
