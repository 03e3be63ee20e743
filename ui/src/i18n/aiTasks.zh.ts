// Texts of the generation tasks, the generate dialog, the batch page and the progress panel (Chinese).
import type { TextTable } from './merge';

export const aiTaskGroupsZh: TextTable = {
  aiTasks: {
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
