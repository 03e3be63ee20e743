// The jobs engine words its warnings and failures in Chinese, the language its matching and
// prompts work in. The views show those texts as they are in Chinese and in English word the
// known ones here; the host's own messages are worded from the interface's list of them, and a
// text from elsewhere (a library, the model, the user) passes unchanged.
import { hostMessageText } from '../../i18n/hostMessages';
import { jobSites } from '../jobSites';
import { copyByHandAdvice, linkWithLoginReason, listingLinkReason, malformedLinkReason, notPublicLinkReason } from '../jobLinks';
import { noMatchEvidenceMessage, unansweredAdvice, uncitedAdvice } from '../matchAnalysis';
import { closedPostingMessage, listingPageMessage, loginWallMessage, notWebPageMessage, rateLimitedPageMessage, rateLimitedStatusMessage, securityCheckMessage } from '../pageText';
import { noPostingTextMessage, openLinkMessage } from '../parseJob';
import { modelMissedRequirementsMessage, noRequirementsMessage } from '../postingParse';
import { pasteNotPostingWarning, pasteTooShortWarning } from '../postingText';
import { noTailoringEvidenceMessage, outOfPlaceTargetWarning, pointlessItemWarning, unbackedSummaryWarning, unsupportedSuggestionWarning } from '../tailoring';

const copyByHandEnglish = 'Open the posting in your browser, copy its duties and requirements, and paste them into the posting text box.';

const englishTexts = new Map<string, string>([
  [pasteTooShortWarning, 'The posting text is too short. Paste a fuller job description (ideally with duties and requirements).'],
  [pasteNotPostingWarning, 'This text has no "duties" or "requirements" section. Check that you pasted the body of a job posting.'],
  [malformedLinkReason, 'The link is not valid. Paste a complete http(s) address.'],
  [linkWithLoginReason, 'Use a public HTTP(S) posting link without login details in it.'],
  [notPublicLinkReason, 'This address is not a public web page. Paste the posting text instead.'],
  [
    listingLinkReason,
    'This link is a search or list page, not the page of one job. Open a job in the list and copy the address of its page, or paste the posting text here.',
  ],
  [notWebPageMessage, 'This link is not a web page (it may be a PDF or an attachment). Copy the posting text and paste it.'],
  [rateLimitedStatusMessage, 'This site is limiting requests for now. Try again later, or open the page and copy the posting text.'],
  [closedPostingMessage, 'This job is closed or has been taken down. Open the original link to check.'],
  [securityCheckMessage, `This page asks for a security check. ${copyByHandEnglish}`],
  [rateLimitedPageMessage, 'This site is limiting requests. Open the original link or try again later.'],
  [loginWallMessage, 'This page needs a login. Sign in in your browser, open the posting and copy its text.'],
  [
    listingPageMessage,
    "This link opens a site's home or list page, not one job posting. Open a job there and copy the address of its page (or paste the posting text here).",
  ],
  [noPostingTextMessage, 'No posting text was read. Paste the full job description (ideally with duties and requirements).'],
  [openLinkMessage, 'Open the original link, copy the duties and requirements, and paste the text.'],
  [noRequirementsMessage, 'No job requirements could be read from the posting. Check that it is a complete job posting.'],
  [modelMissedRequirementsMessage, 'The model read no duties or requirements from this posting. Try again or choose another model.'],
  [noMatchEvidenceMessage, 'The resume has no entries to cite yet. Fill in its work, project or skills sections first.'],
  [noTailoringEvidenceMessage, 'The resume and the library have no experience to cite yet. Fill in work, projects or skills first.'],
  [outOfPlaceTargetWarning, 'Suggestions whose target does not match a resume entry or skill category were removed.'],
  [pointlessItemWarning, 'Suggestions without evidence for each point were removed.'],
  [unbackedSummaryWarning, 'A summary without evidence for each point was removed.'],
  [unsupportedSuggestionWarning, 'Suggestions missing the job requirement or the quoted evidence were removed.'],
  [uncitedAdvice, 'This analysis cited no facts that can be checked. Add real experience you have and analyse again.'],
  [unansweredAdvice, 'This analysis gave no evidence. Check your experience against it by hand.'],
]);

const englishSiteReasons: Record<string, string> = {
  'zhipin.com': 'BOSS Zhipin has anti-scraping checks and a login wall',
  'zhaopin.com': 'Zhaopin shows a captcha to be solved by hand',
  'bdwm.net': 'Weiming BBS needs a login to read posts',
  'zhihu.com': 'Zhihu needs a login to read in full',
  'xiaohongshu.com': 'Xiaohongshu needs a login',
  'douyin.com': 'Douyin needs a login',
  'weibo.com': 'Weibo needs a login',
  'linkedin.com': 'LinkedIn needs a login',
};

// Why a page could not be read, before the advice to copy it by hand.
const englishCauses = new Map<string, string>([
  ['这个页面弹出了安全验证', 'This page showed a security check'],
  ['页面里几乎没有可读文字（大概率是脚本渲染的）', 'The page has almost no readable text (it is most likely drawn by scripts)'],
  ['这个页面里可读的正文很少', 'This page has very little readable text'],
  ...jobSites.manualOnlySites.map((site): [string, string] => [site.reason, englishSiteReasons[site.domain] ?? `${site.domain} cannot be read automatically`]),
]);

const patterns: { pattern: RegExp; english(match: RegExpExecArray): string }[] = [
  { pattern: /^该链接返回 HTTP (\d+)，请打开原页查看或粘贴公告正文。$/, english: (match) => `This link answered HTTP ${match[1]}. Open the page, or paste the posting text.` },
  {
    pattern: /^([\s\S]*) 页面里没有填写岗位职责和任职要求。请在「公告正文」里手动补充，或换一条岗位。$/,
    english: (match) => `The page "${match[1]}" lists no duties or requirements. Add them in the posting text yourself, or pick another job.`,
  },
  { pattern: /^已移除无法核验的建议「([\s\S]*)」$/, english: (match) => `Removed a suggestion that could not be checked: "${match[1]}"` },
  {
    pattern: new RegExp(`^([\\s\\S]+)。${escapeRegExp(copyByHandAdvice)}$`),
    english: (match) => `${englishCauses.get(match[1] ?? '') ?? 'This page cannot be read automatically'}. ${copyByHandEnglish}`,
  },
];

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

export function engineMessageText(message: string, language: string): string {
  if (language.startsWith('zh')) return message;
  const fixed = englishTexts.get(message);
  if (fixed !== undefined) return fixed;
  for (const { pattern, english } of patterns) {
    const match = pattern.exec(message);
    if (match) return english(match);
  }
  return hostMessageText(message, language);
}
