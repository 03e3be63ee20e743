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
  },
};
