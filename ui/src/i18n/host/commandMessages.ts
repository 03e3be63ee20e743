import type { HostWordings } from '../hostWordings';

// The messages of commands/command_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  'Command {command} not found': {
    en: 'Command {command} not found',
    zh: '找不到命令 {command}',
  },
  'invalid args for command `{command}`: {cause}': {
    en: 'Invalid arguments for command `{command}`: {cause}',
    zh: '命令 `{command}` 的参数无效：{cause}',
  },
  'the shared state {state} is not installed': {
    en: 'The app is not fully started: {state} is missing.',
    zh: '应用尚未完全启动：缺少 {state}。',
  },
};
