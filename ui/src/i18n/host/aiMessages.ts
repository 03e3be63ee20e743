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
};
