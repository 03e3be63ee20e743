import type { HostWordings } from '../hostWordings';

// The messages of jobs/job_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  '这个页面响应太慢，请稍后重试，或直接粘贴公告正文。': {
    en: 'This page is answering too slowly. Try again later, or paste the posting text directly.',
    zh: '这个页面响应太慢，请稍后重试，或直接粘贴公告正文。',
  },
  '打不开这个页面（网络不可达或站点拒绝），请直接粘贴公告正文。': {
    en: 'This page cannot be opened (the network is unreachable or the site refused). Paste the posting text directly.',
    zh: '打不开这个页面（网络不可达或站点拒绝），请直接粘贴公告正文。',
  },
  '页面跳转到了无效地址，请直接粘贴公告正文。': {
    en: 'The page redirected to an invalid address. Paste the posting text directly.',
    zh: '页面跳转到了无效地址，请直接粘贴公告正文。',
  },
  '页面跳转次数过多，请直接粘贴公告正文。': {
    en: 'The page redirected too many times. Paste the posting text directly.',
    zh: '页面跳转次数过多，请直接粘贴公告正文。',
  },
  '链接格式不正确，请粘贴完整的 http(s) 地址。': {
    en: 'The link is not well formed. Paste a complete http(s) address.',
    zh: '链接格式不正确，请粘贴完整的 http(s) 地址。',
  },
  '请使用不含登录信息的公开 HTTP(S) 公告链接。': {
    en: 'Use a public HTTP(S) posting link without login details.',
    zh: '请使用不含登录信息的公开 HTTP(S) 公告链接。',
  },
  '该地址不是公开网页，请直接粘贴公告正文。': {
    en: 'This address is not a public web page. Paste the posting text directly.',
    zh: '该地址不是公开网页，请直接粘贴公告正文。',
  },
  '读取页面正文失败：{cause}': {
    en: 'Could not read the page body: {cause}',
    zh: '读取页面正文失败：{cause}',
  },
  '页面正文超过大小上限': {
    en: 'the page body is over the size limit',
    zh: '页面正文超过大小上限',
  },
  '读取超时': {
    en: 'reading timed out',
    zh: '读取超时',
  },
  '页面正文经过压缩（{coding}），无法读取': {
    en: 'the page body is compressed ({coding}) and cannot be read',
    zh: '页面正文经过压缩（{coding}），无法读取',
  },
  '页面文字的编码无法识别，读出的是乱码，请直接粘贴公告正文。': {
    en: 'the text encoding of the page is not recognised and reads as garbage. Paste the posting text directly.',
    zh: '页面文字的编码无法识别，读出的是乱码，请直接粘贴公告正文。',
  },
  '公告正文已更新，请重新打开岗位后再试。': {
    en: 'The posting text has changed. Open the posting again and retry.',
    zh: '公告正文已更新，请重新打开岗位后再试。',
  },
  '岗位已删除或公告正文已更新，请重新打开岗位后解析。': {
    en: 'The posting was deleted or its text has changed. Open the posting again before analyzing it.',
    zh: '岗位已删除或公告正文已更新，请重新打开岗位后解析。',
  },
  '岗位解析已更新，请刷新岗位后重新匹配。': {
    en: 'The posting analysis has changed. Refresh the posting and match again.',
    zh: '岗位解析已更新，请刷新岗位后重新匹配。',
  },
  '岗位解析已更新，请刷新岗位后重新改写。': {
    en: 'The posting analysis has changed. Refresh the posting and rewrite again.',
    zh: '岗位解析已更新，请刷新岗位后重新改写。',
  },
  '公告正文太短，请粘贴岗位职责和任职要求。': {
    en: 'The posting text is too short. Paste the duties and the requirements of the job.',
    zh: '公告正文太短，请粘贴岗位职责和任职要求。',
  },
  '岗位不存在或已被删除。': {
    en: 'The posting does not exist or was deleted.',
    zh: '岗位不存在或已被删除。',
  },
  '保存公告正文失败：{cause}': {
    en: 'Could not save the posting text: {cause}',
    zh: '保存公告正文失败：{cause}',
  },
  '保存解析结果失败：{cause}': {
    en: 'Could not save the analysis: {cause}',
    zh: '保存解析结果失败：{cause}',
  },
  '保存岗位失败：{cause}': {
    en: 'Could not save the posting: {cause}',
    zh: '保存岗位失败：{cause}',
  },
  '读取岗位库失败：{cause}': {
    en: 'Could not read the job library: {cause}',
    zh: '读取岗位库失败：{cause}',
  },
  '统计岗位库失败：{cause}': {
    en: 'Could not count the job library: {cause}',
    zh: '统计岗位库失败：{cause}',
  },
  '读取岗位失败：{cause}': {
    en: 'Could not read the posting: {cause}',
    zh: '读取岗位失败：{cause}',
  },
  '删除岗位失败：{cause}': {
    en: 'Could not delete: {cause}',
    zh: '删除岗位失败：{cause}',
  },
  '保存匹配记录失败：{cause}': {
    en: 'Could not save the match: {cause}',
    zh: '保存匹配记录失败：{cause}',
  },
  '保存改写结果失败：{cause}': {
    en: 'Could not save the rewrite: {cause}',
    zh: '保存改写结果失败：{cause}',
  },
  '读取匹配记录失败：{cause}': {
    en: 'Could not read the matches: {cause}',
    zh: '读取匹配记录失败：{cause}',
  },
  '国家大学生就业服务平台的地址尚未配置，暂时不能搜索官方岗位。': {
    en: 'The address of the national graduate employment service is not configured yet, so official postings cannot be searched for now.',
    zh: '国家大学生就业服务平台的地址尚未配置，暂时不能搜索官方岗位。',
  },
  '链接格式不正确：{cause}': {
    en: 'The link is not well formed: {cause}',
    zh: '链接格式不正确：{cause}',
  },
  '只支持国家大学生就业服务平台的公开职位接口。': {
    en: 'Only the national graduate employment service\'s public job interface is supported.',
    zh: '只支持国家大学生就业服务平台的公开职位接口。',
  },
  '国家大学生就业服务平台暂时不可用：{cause}': {
    en: 'The national graduate employment service is unavailable for now: {cause}',
    zh: '国家大学生就业服务平台暂时不可用：{cause}',
  },
  '读取官方接口响应失败：{cause}': {
    en: 'Could not read the official interface\'s response: {cause}',
    zh: '读取官方接口响应失败：{cause}',
  },
  '响应正文超过大小上限': {
    en: 'the response body is over the size limit',
    zh: '响应正文超过大小上限',
  },
  '平台网页搜索返回 HTTP {status}。': {
    en: 'The platform\'s web search returned HTTP {status}.',
    zh: '平台网页搜索返回 HTTP {status}。',
  },
  '平台网页搜索暂未开放。': {
    en: 'The platform\'s web search is not open yet.',
    zh: '平台网页搜索暂未开放。',
  },
  '网络发现请求超时。': {
    en: 'The web discovery request timed out.',
    zh: '网络发现请求超时。',
  },
  '积分不足，请充值后再试。': {
    en: 'Not enough credits. Top up and try again.',
    zh: '积分不足，请充值后再试。',
  },
  '搜索太频繁，请稍后再试。': {
    en: 'Searching too often. Try again later.',
    zh: '搜索太频繁，请稍后再试。',
  },
  '返回内容过大。': {
    en: 'The answer is too large.',
    zh: '返回内容过大。',
  },
  '平台账号未激活或票据失效。': {
    en: 'The platform account is not activated or its ticket has expired.',
    zh: '平台账号未激活或票据失效。',
  },
  '网络发现请求失败。': {
    en: 'The web discovery request failed.',
    zh: '网络发现请求失败。',
  },
};
