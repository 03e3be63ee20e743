// Texts of the generation tasks, the generate dialog, the batch page and the progress panel (Chinese).
import type { TextTable } from './merge';

export const aiTaskGroupsZh: TextTable = {
  aiTasks: {
    generationFailed: '生成简历失败，请稍后重试。',
    panel: {
      title: '生成任务',
      summary: { running: '{count} 个进行中', failed: '失败', cancelled: '已取消', done: '已完成' },
      cancelledLine: '已取消生成',
      doneLine: '简历已生成',
      cancel: '取消',
      open: '打开',
      remove: '移除',
      clearFinished: '清除已结束',
      collapse: '收起',
      expand: '展开',
    },
    progress: {
      title: { running: 'AI 处理中', failed: 'AI 处理失败', completed: 'AI 处理完成' },
      step: { running: '进行中', completed: '已完成', skipped: '已跳过', failed: '失败' },
      thinking: '思考过程',
      calling: '调用',
      input: '输入',
      result: '结果',
      jumpToLatest: '回到最新',
    },
  },
};
