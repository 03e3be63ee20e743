import type { HostWordings } from '../hostWordings';

// The messages of ai/ai_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  '模型服务暂时不可用': {
    en: 'The model service is unavailable for now',
    zh: '模型服务暂时不可用',
  },
  '模型网络连接中断，请检查网络后重试。': {
    en: 'The connection to the model broke off. Check the network and try again.',
    zh: '模型网络连接中断，请检查网络后重试。',
  },
  '模型未正常结束响应，请重试或切换模型。': {
    en: 'The model did not finish its answer properly. Try again or switch models.',
    zh: '模型未正常结束响应，请重试或切换模型。',
  },
  'AI 服务的响应中断，本次公告解析未完成。请先查看积分明细，再决定是否重试。': {
    en: 'The AI service stopped answering, so this posting analysis did not finish. Check the credit details before you decide whether to try again.',
    zh: 'AI 服务的响应中断，本次公告解析未完成。请先查看积分明细，再决定是否重试。',
  },
  '模型输出达到长度上限，请缩短输入或切换模型。': {
    en: 'The model reached its output length limit. Shorten the input or switch models.',
    zh: '模型输出达到长度上限，请缩短输入或切换模型。',
  },
  '模型未能完成请求，请调整输入或切换模型。': {
    en: 'The model could not complete the request. Adjust the input or switch models.',
    zh: '模型未能完成请求，请调整输入或切换模型。',
  },
  '模型未返回正文，请重试或切换模型。': {
    en: 'The model returned no text. Try again or switch models.',
    zh: '模型未返回正文，请重试或切换模型。',
  },
  '模型工具调用未正常结束，请重试或切换模型。': {
    en: 'The model did not finish its tool call properly. Try again or switch models.',
    zh: '模型工具调用未正常结束，请重试或切换模型。',
  },
  '模型服务返回错误，请稍后重试。': {
    en: 'The model service returned an error. Try again later.',
    zh: '模型服务返回错误，请稍后重试。',
  },
  'Gemini 连接失败，请检查网络后重试。': {
    en: 'Could not connect to Gemini. Check the network and try again.',
    zh: 'Gemini 连接失败，请检查网络后重试。',
  },
  'Gemini 服务返回 HTTP {status}，请检查模型设置或稍后重试。': {
    en: 'The Gemini service returned HTTP {status}. Check the model settings or try again later.',
    zh: 'Gemini 服务返回 HTTP {status}，请检查模型设置或稍后重试。',
  },
  '{message}（简历已修改：{sections}）': {
    en: '{message} (resume changed: {sections})',
    zh: '{message}（简历已修改：{sections}）',
  },
  '{message}（请求编号：{id}）': {
    en: '{message} (request ID: {id})',
    zh: '{message}（请求编号：{id}）',
  },
  '简历基本信息': {
    en: 'Resume basics',
    zh: '简历基本信息',
  },
  'prompt is required for native streaming': {
    en: 'A prompt is needed to start the answer.',
    zh: '请先输入提示内容，再开始生成。',
  },
  'cancelled-by-user': {
    en: 'Cancelled.',
    zh: '已取消。',
  },
  'connection failed: {cause}': {
    en: 'Connection failed: {cause}',
    zh: '连接失败：{cause}',
  },
  'response did not contain a JSON object': {
    en: 'The model\'s answer held no JSON object.',
    zh: '模型的回答中没有 JSON 对象。',
  },
  'response did not contain a closing JSON object': {
    en: 'The model\'s answer held no complete JSON object.',
    zh: '模型的回答中 JSON 对象不完整。',
  },
  'failed to parse JSON object from completion text: {cause}': {
    en: 'Could not read the JSON object in the model\'s answer: {cause}',
    zh: '无法读取模型回答中的 JSON 对象：{cause}',
  },
  'Failed to parse JSON: {cause}': {
    en: 'Could not read the JSON: {cause}',
    zh: '无法读取 JSON：{cause}',
  },
  'Content is too short to be a valid resume': {
    en: 'The content is too short to be a resume.',
    zh: '内容太短，不像是一份完整的简历。',
  },
  'failed to fetch {family} models: {cause}': {
    en: 'Could not fetch the {family} models: {cause}',
    zh: '获取 {family} 模型列表失败：{cause}',
  },
  'failed to fetch {family} models: provider \'{provider}\' returned {status}': {
    en: 'Could not fetch the {family} models: provider \'{provider}\' returned {status}',
    zh: '获取 {family} 模型列表失败：服务商“{provider}”返回 {status}',
  },
  'failed to parse {family} models response: {cause}': {
    en: 'Could not read the {family} model list: {cause}',
    zh: '无法读取 {family} 模型列表：{cause}',
  },
  'refusing to send the API key to {address}: an https:// address is needed (http:// only to this machine\'s loopback)': {
    en: 'The API key was not sent to {address}: an https:// address is needed (http:// only for this computer\'s own loopback address).',
    zh: '未向 {address} 发送 API 密钥：需要 https:// 地址（http:// 仅限本机回环地址）。',
  },
  'failed to call Anthropic {address}: {cause}': {
    en: 'Could not reach Anthropic at {address}: {cause}',
    zh: '无法连接 Anthropic（{address}）：{cause}',
  },
  'Anthropic returned {status}: {body}': {
    en: 'Anthropic returned {status}: {body}',
    zh: 'Anthropic 返回 {status}：{body}',
  },
  'failed to parse Anthropic JSON response: {cause}': {
    en: 'Could not read Anthropic\'s JSON answer: {cause}',
    zh: '无法读取 Anthropic 返回的 JSON：{cause}',
  },
  'failed to parse Gemini JSON response: {cause}': {
    en: 'Could not read Gemini\'s JSON answer: {cause}',
    zh: '无法读取 Gemini 返回的 JSON：{cause}',
  },
  'failed to call {address}: {cause}': {
    en: 'Could not reach {address}: {cause}',
    zh: '无法连接 {address}：{cause}',
  },
  'provider returned {status}: {body}': {
    en: 'The provider returned {status}: {body}',
    zh: '模型服务商返回 {status}：{body}',
  },
  'Exa returned {status}: {body}': {
    en: 'Exa returned {status}: {body}',
    zh: 'Exa 返回 {status}：{body}',
  },
  'failed to parse provider JSON response: {cause}': {
    en: 'Could not read the provider\'s JSON answer: {cause}',
    zh: '无法读取模型服务商返回的 JSON：{cause}',
  },
  'failed to read upstream error body': {
    en: 'the error details of the service could not be read',
    zh: '无法读取服务返回的错误详情',
  },
  'failed to read error body': {
    en: 'the error details could not be read',
    zh: '无法读取错误详情',
  },
  'provider \'{provider}\' is not supported for job engine.': {
    en: 'The provider \'{provider}\' cannot be used for job features.',
    zh: '服务商“{provider}”不支持岗位功能。',
  },
  'provider \'{provider}\' is not part of the desktop runtime contract': {
    en: 'The provider \'{provider}\' is not supported by the desktop app.',
    zh: '桌面版不支持服务商“{provider}”。',
  },
  'the stored API key of provider \'{provider}\' is sent only to its configured address; give an API key of your own to use another base address': {
    en: 'The saved API key of provider \'{provider}\' is sent only to its configured address. Enter an API key of your own to use another base address.',
    zh: '服务商“{provider}”已保存的 API 密钥只会发送到其配置的地址；如需使用其他接口地址，请另行填写 API 密钥。',
  },
  'No API key is configured for provider \'{provider}\'. Save `{key}` first.': {
    en: 'No API key is set for provider \'{provider}\'. Save `{key}` first.',
    zh: '服务商“{provider}”尚未配置 API 密钥，请先保存 `{key}`。',
  },
  'No API key configured for provider \'{provider}\'.': {
    en: 'No API key is set for provider \'{provider}\'.',
    zh: '服务商“{provider}”尚未配置 API 密钥。',
  },
  'No API key configured for Exa.': {
    en: 'No API key is set for Exa.',
    zh: 'Exa 尚未配置 API 密钥。',
  },
  'Invalid AI response structure': {
    en: 'The AI answer is not in the expected form.',
    zh: 'AI 返回的内容结构不正确。',
  },
  'unsupported provider \'{provider}\'': {
    en: 'The provider \'{provider}\' is not supported.',
    zh: '不支持服务商“{provider}”。',
  },
  'AI request failed: {cause}': {
    en: 'The AI request failed: {cause}',
    zh: 'AI 请求失败：{cause}',
  },
  'AI returned {status}: {body}': {
    en: 'The AI service returned {status}: {body}',
    zh: 'AI 服务返回 {status}：{body}',
  },
  'Failed to parse AI response: {cause}': {
    en: 'Could not read the AI answer: {cause}',
    zh: '无法读取 AI 的回答：{cause}',
  },
  'PDF file not found: {path}': {
    en: 'PDF file not found: {path}',
    zh: '找不到 PDF 文件：{path}',
  },
  'Failed to read PDF file: {cause}': {
    en: 'Could not read the PDF file: {cause}',
    zh: '读取 PDF 文件失败：{cause}',
  },
  'it is not a regular file': {
    en: 'it is not a regular file',
    zh: '它不是普通文件',
  },
  'PDF contains too little text to be a valid resume. It may be a scanned document.': {
    en: 'The PDF holds too little text to be a resume. It may be a scanned document.',
    zh: 'PDF 中的文字太少，无法作为简历读取，它可能是扫描件。',
  },
  'resume-editing tools require a documentId in the desktop runtime': {
    en: 'Editing the resume from the chat needs an open resume.',
    zh: '在对话中修改简历需要先打开一份简历。',
  },
  'resume tool execution exceeded the desktop safety limit of {rounds} rounds': {
    en: 'The resume edits went past the safety limit of {rounds} rounds and were stopped.',
    zh: '简历修改超过 {rounds} 轮的安全上限，已停止。',
  },
  'tool call was missing a function name': {
    en: 'The model called a tool without naming it.',
    zh: '模型调用工具时没有给出工具名称。',
  },
  'failed to parse tool arguments for {tool}: {cause}': {
    en: 'Could not read the arguments of {tool}: {cause}',
    zh: '无法读取工具 {tool} 的参数：{cause}',
  },
  'the arguments are not valid UTF-8 text': {
    en: 'the arguments are not valid UTF-8 text',
    zh: '参数不是有效的 UTF-8 文本',
  },
  'invalid arguments for {tool}: {cause}': {
    en: 'Invalid arguments for {tool}: {cause}',
    zh: '工具 {tool} 的参数无效：{cause}',
  },
  'replaceResumeText requires at least one patch': {
    en: 'The text replacement named no change.',
    zh: '文本替换没有给出任何修改。',
  },
  'replaceResumeText did not find any originalText to replace': {
    en: 'The text to replace was not found in the resume.',
    zh: '简历中没有找到要替换的原文。',
  },
  'document not found for text replacement: {document}': {
    en: 'The resume to change was not found: {document}',
    zh: '找不到要替换文字的简历：{document}',
  },
  'updateSection.content must be a JSON object': {
    en: 'The new section content must be a JSON object.',
    zh: '模块的新内容必须是 JSON 对象。',
  },
  'section not found: {section}': {
    en: 'Section not found: {section}',
    zh: '找不到简历模块：{section}',
  },
  'document not found for tool execution: {document}': {
    en: 'The resume to edit was not found: {document}',
    zh: '找不到要修改的简历：{document}',
  },
  'updated section not found after save: {section}': {
    en: 'The changed section was not found after saving: {section}',
    zh: '保存后找不到修改过的模块：{section}',
  },
  'updateResumeMetadata requires at least one field to update': {
    en: 'The resume details change named no field.',
    zh: '修改简历信息时没有给出任何字段。',
  },
  'unsupported desktop resume tool: {tool}': {
    en: 'The desktop app has no resume tool {tool}.',
    zh: '桌面版没有简历工具 {tool}。',
  },
};
