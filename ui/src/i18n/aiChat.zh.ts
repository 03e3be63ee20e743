import type { TextTable } from './merge';

export const aiChatGroupsZh: TextTable = {
  aiChat: {
    open: 'AI 助手',
    title: 'AI 简历助手',
    close: '关闭',
    newChat: '新对话',
    sessions: '会话列表',
    deleteSession: '删除会话',
    emptyConversation: '告诉我你想如何修改简历，例如「润色个人简介」。',
    placeholder: '输入消息，Enter 发送，Shift+Enter 换行',
    send: '发送',
    thinkingToggle: '深度思考',
    copy: '复制',
    copied: '已复制',
    replying: '正在回复…',
    editedParts: '简历已修改：{parts}',
    resumeDetails: '简历基本信息',
    partSeparator: '、',
    notConnected: {
      title: '平台账号未连接',
      hint: '请在设置中重新连接平台账号后再使用 AI 助手。',
    },
    error: {
      failed: 'AI 回复失败，请重试。',
      apiKey: 'AI 运行环境缺少有效的 API 密钥。请打开 设置 > AI 重新保存凭据。',
      rateLimited: '当前 AI 服务正在限流，请稍候再试。',
      timedOut: 'AI 运行环境在回复完成前超时。请检查网络或服务设置后重试。',
      unreachable: '桌面运行环境无法连接所配置的 AI 服务。请检查 Base URL、网络连接和服务状态。',
    },
  },
};
