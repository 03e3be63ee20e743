// The host's messages to the user in English, keyed by the message as the host sends it;
// "{name}" parts carry what the host filled in.
export const hostMessagesEn: Record<string, string> = {
  '这个页面响应太慢，请稍后重试，或直接粘贴公告正文。': 'This page is answering too slowly. Try again later, or paste the posting text directly.',
  '打不开这个页面（网络不可达或站点拒绝），请直接粘贴公告正文。': 'This page cannot be opened (the network is unreachable or the site refused). Paste the posting text directly.',
  '页面跳转到了无效地址，请直接粘贴公告正文。': 'The page redirected to an invalid address. Paste the posting text directly.',
  '页面跳转次数过多，请直接粘贴公告正文。': 'The page redirected too many times. Paste the posting text directly.',
  '链接格式不正确，请粘贴完整的 http(s) 地址。': 'The link is not well formed. Paste a complete http(s) address.',
  '请使用不含登录信息的公开 HTTP(S) 公告链接。': 'Use a public HTTP(S) posting link without login details.',
  '该地址不是公开网页，请直接粘贴公告正文。': 'This address is not a public web page. Paste the posting text directly.',
  '读取页面正文失败：{cause}': 'Could not read the page body: {cause}',
  '页面正文超过大小上限': 'the page body is over the size limit',
  '读取超时': 'reading timed out',
  '页面正文经过压缩（{coding}），无法读取': 'the page body is compressed ({coding}) and cannot be read',
  '页面文字的编码无法识别，读出的是乱码，请直接粘贴公告正文。': 'the text encoding of the page is not recognised and reads as garbage. Paste the posting text directly.',
  '公告正文已更新，请重新打开岗位后再试。': 'The posting text has changed. Open the posting again and retry.',
  '岗位已删除或公告正文已更新，请重新打开岗位后解析。': 'The posting was deleted or its text has changed. Open the posting again before analyzing it.',
  '岗位解析已更新，请刷新岗位后重新匹配。': 'The posting analysis has changed. Refresh the posting and match again.',
  '岗位解析已更新，请刷新岗位后重新改写。': 'The posting analysis has changed. Refresh the posting and rewrite again.',
};
