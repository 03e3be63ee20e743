// The head of a pasted announcement: postings copied from a site usually open with one line
// such as "数据分析师 | 甲科技有限公司 | 杭州 | 15-25K", or a few labelled lines, before the
// duties. Reading them keeps the title short and the company, city and pay with the posting.
import { cityAreas } from './officialJobs';

export interface PostingHeader {
  title: string;
  company: string;
  city: string;
  salary: string;
}

const HEAD_LINES = 4;
// English titles spell out what Chinese ones say in a few characters ("Staff Backend Engineer,
// Payments Platform").
const MAX_TITLE_CHARS = 40;
const MAX_LATIN_TITLE_CHARS = 80;

export function fitsAsTitle(line: string): boolean {
  return line.length >= 2 && line.length <= (/[\u3000-\u9fff\uff00-\uffef]/.test(line) ? MAX_TITLE_CHARS : MAX_LATIN_TITLE_CHARS);
}

const labelledFields: { field: keyof PostingHeader; label: RegExp }[] = [
  { field: 'title', label: /^(?:岗位名称|职位名称|招聘岗位|岗位|职位|job title|title|position)\s*[:：]\s*/i },
  { field: 'company', label: /^(?:公司名称|招聘单位|用人单位|公司|单位|company|employer)\s*[:：]\s*/i },
  { field: 'city', label: /^(?:工作地点|工作城市|地点|城市|location|city)\s*[:：]\s*/i },
  { field: 'salary', label: /^(?:薪资待遇|薪资|薪酬|月薪|工资|待遇|salary|pay)\s*[:：]\s*/i },
];

// A slash or a dot inside a pay figure or a place ("15-25K/月", "深圳·南山区") is part of it,
// so only spaced ones separate; so is a spaced dash between two amounts ("$195,000 – $235,000").
const separators = /\s*[|｜]\s*|\s+[/／•·]\s+|(?<![\dkKwW千万元])\s+[-–—]\s+|\s+[-–—]\s+(?!\s*[$€£¥]?\s*\d)|\s{2,}|\t/;
const amount = String.raw`(?:[$€£¥]\s*)?(?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?\s*(?:[kKwW千万]|元)?`;
const payPeriod = String.raw`(?:\s*(?:[/／]|每|per|a)\s*(?:月|年|天|日|小时|month|year|yr|day|hour|hr))?(?:\s*[·x×*]\s*\d{2}\s*薪)?`;
const salaryPattern = new RegExp(
  String.raw`^(?:(?:薪资)?面议|negotiable|${amount}\s*(?:[-~～–—至到]|to)\s*${amount}${payPeriod}|\d+(?:\.\d+)?\s*(?:[kKwW千万]|元)${payPeriod})$`,
  'i',
);
const companySuffix = /(?:公司|集团|银行|研究院|研究所|事务所|医院|学校|大学|学院|中心|工作室|Inc\.?|Ltd\.?|LLC|GmbH|Corp\.?|Co\.)$/i;

// A place as English postings name one: "Seattle, WA", "London, UK", "Berlin, Germany".
const englishPlace = /^[A-Z][A-Za-z.'’-]*(?: [A-Z][A-Za-z.'’-]*){0,3}, (?:[A-Z]{2,3}|[A-Z][a-z]+(?: [A-Z][a-z]+)?)$/;

function isCity(part: string): boolean {
  if (englishPlace.test(part)) return !companySuffix.test(part);
  const name = part.replace(/[·\-–].*$/, '').trim();
  return name.replace(/市$/, '') in cityAreas || /^[\u4e00-\u9fff]{2,4}市$/.test(name);
}

// A duty heading among these lines names no field, so reading it changes nothing.
function headLines(text: string): string[] {
  return text
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .slice(0, HEAD_LINES);
}

export function readPostingHeader(text: string): PostingHeader {
  const header: PostingHeader = { title: '', company: '', city: '', salary: '' };
  const take = (field: keyof PostingHeader, value: string) => {
    if (header[field] === '' && value !== '') header[field] = value;
  };
  headLines(text).forEach((line, index) => {
    const labelled = labelledFields.find(({ label }) => label.test(line));
    if (labelled) {
      take(labelled.field, line.replace(labelled.label, '').trim());
      return;
    }
    const parts = line.split(separators).map((part) => part.trim()).filter((part) => part !== '');
    // Only the opening line names the role; later head lines are read for their facts alone.
    let rest = index === 0 ? parts : [];
    parts.forEach((part, position) => {
      // The opening part of the opening line names the role, whatever it looks like: "Staff
      // Backend Engineer, Payments Platform" has the shape of "Seattle, WA".
      const opensTheHead = index === 0 && position === 0;
      const field = salaryPattern.test(part) ? 'salary' : !opensTheHead && isCity(part) ? 'city' : companySuffix.test(part) ? 'company' : null;
      if (field === null) return;
      take(field, part);
      rest = rest.filter((other) => other !== part);
    });
    if (index === 0 && rest.length > 0 && fitsAsTitle(rest[0])) take('title', rest[0]);
  });
  return header;
}
