import type { HostWordings } from '../hostWordings';

// The messages of support/records/argument_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  'invalid args `{key}` for command `{command}`: {detail}': {
    en: 'invalid args `{key}` for command `{command}`: {detail}',
    zh: '命令 `{command}` 的参数 `{key}` 无效：{detail}',
  },
  'command {command} missing required key {key}': {
    en: 'command {command} missing required key {key}',
    zh: '命令 {command} 缺少必需的参数 {key}',
  },
  'command {command} expected a value for key {key} but the IPC call used a bytes payload': {
    en: 'command {command} expected a value for key {key} but the IPC call used a bytes payload',
    zh: '命令 {command} 的参数 {key} 需要一个值，但调用传来的是字节数据',
  },
};
