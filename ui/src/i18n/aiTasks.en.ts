// Texts of the generation tasks, the generate dialog, the batch page and the progress panel (English).
import type { TextTable } from './merge';

export const aiTaskGroupsEn: TextTable = {
  aiTasks: {
    progress: {
      title: { running: 'AI is working', failed: 'AI run failed', completed: 'AI run finished' },
      step: { running: 'Running', completed: 'Done', skipped: 'Skipped', failed: 'Failed' },
      thinking: 'Thinking',
      calling: 'Calling',
      input: 'Input',
      result: 'Result',
      jumpToLatest: 'Jump to latest',
    },
  },
};
