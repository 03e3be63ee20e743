import type { TextTable } from './merge';

export const aiGenerationGroupsZh: TextTable = {
  aiGeneration: {
    errors: {
      notDesktop: '当前不是桌面运行环境，请在 Quorvane 桌面窗口中操作。',
      unparsable: 'AI 返回的简历结构无法解析，请重试一次或换一个模型。',
      apiKey: 'AI API Key 未配置或不可用，请先在 AI 配置中保存密钥。',
      timeout: 'AI 生成超时，请检查网络或模型服务后重试。',
      network: '无法连接到当前 AI 服务，请检查 Base URL、网络和模型配置。',
    },
    answer: {
      empty: 'AI 返回了空回答，未保存任何内容，请重试。',
      unstructured: 'AI 的回答里没有此任务需要的结构化结果，未保存任何内容，请重试或换一个模型。',
      cutOff: 'AI 的回答在结束前被截断，未保存任何内容，请重试或换一个模型。',
      wrongShape: 'AI 返回的结果结构不对，未保存任何内容，请重试或换一个模型。',
      nothingRead: 'AI 返回的结果里没有此任务可用的内容，未保存任何内容，请重试或换一个模型。',
    },
  },
};
