import type { HostWordings } from '../hostWordings';

// The messages of support/system_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  'clock drift detected: second time provided was later than self': {
    en: 'The system clock is set before 1970: correct the date and time and try again',
    zh: '系统时钟早于 1970 年，请校正系统日期和时间后重试',
  },
  'text too long to lower-case': {
    en: 'The text is too long to process',
    zh: '文字太长，无法处理',
  },
  'failed to lower-case: {cause}': {
    en: 'Could not convert the text to lower case: {cause}',
    zh: '文字大小写转换失败：{cause}',
  },
};
