import type { HostWordings } from '../hostWordings';

// The messages of platform/desktop_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  'failed to read secret from the Secret Service ({target}): {cause}': {
    en: 'Could not read the secret from the system keyring ({target}): {cause}',
    zh: '无法从系统密钥环读取凭据（{target}）：{cause}',
  },
  'secret from the Secret Service for {target} is not UTF-8: {cause}': {
    en: 'The secret for {target} in the system keyring is not UTF-8 text: {cause}',
    zh: '系统密钥环中 {target} 的凭据不是 UTF-8 文本：{cause}',
  },
  'secret value for {target} exceeded supported Secret Service blob size limits': {
    en: 'The secret for {target} is larger than the system keyring can hold',
    zh: '{target} 的凭据超出了系统密钥环允许的大小',
  },
  'failed to write secret to the Secret Service ({target}): {cause}': {
    en: 'Could not save the secret to the system keyring ({target}): {cause}',
    zh: '无法将凭据保存到系统密钥环（{target}）：{cause}',
  },
  'failed to delete secret from the Secret Service ({target}): {cause}': {
    en: 'Could not delete the secret from the system keyring ({target}): {cause}',
    zh: '无法从系统密钥环删除凭据（{target}）：{cause}',
  },
  'the store gave no reason': {
    en: 'the keyring gave no reason',
    zh: '密钥环未说明原因',
  },
  'no session bus: {cause}': {
    en: 'no desktop session bus: {cause}',
    zh: '没有可用的桌面会话总线：{cause}',
  },
  'the Secret Service is not available: {cause}': {
    en: 'the system keyring service is not available: {cause}',
    zh: '系统密钥环服务不可用：{cause}',
  },
  'the Secret Service did not store the item': {
    en: 'the system keyring did not save the item',
    zh: '系统密钥环未能保存该项',
  },
  'cannot open {url} without a desktop session': {
    en: 'Cannot open {url} without a desktop session',
    zh: '没有桌面会话，无法打开 {url}',
  },
  'cannot reveal {path} without a desktop session': {
    en: 'Cannot show {path} in its folder without a desktop session',
    zh: '没有桌面会话，无法在文件夹中显示 {path}',
  },
  'failed to open {target}: {cause}': {
    en: 'Could not open {target}: {cause}',
    zh: '无法打开 {target}：{cause}',
  },
  'Command {command} not allowed by ACL': {
    en: 'The command {command} is not allowed here',
    zh: '此处不允许执行命令 {command}',
  },
  'Not allowed to open url {url}': {
    en: 'Opening the link {url} is not allowed',
    zh: '不允许打开链接 {url}',
  },
  'cannot restart: {cause}': {
    en: 'Could not restart the program: {cause}',
    zh: '无法重新启动程序：{cause}',
  },
  'failed to resolve app data dir: unknown path': {
    en: "Could not find the folder for the program's data: the home folder is unknown",
    zh: '找不到程序的数据文件夹：用户主目录未知',
  },
  "unknown install mode '{mode}'": {
    en: "Unknown install mode '{mode}'",
    zh: '未知的安装方式“{mode}”',
  },
  'failed to open the update package {path}': {
    en: 'Could not open the update package {path}',
    zh: '无法打开更新包 {path}',
  },
  'the update package is neither an installer nor a ZIP archive': {
    en: 'The update package is neither an installer nor a ZIP archive',
    zh: '更新包既不是安装程序，也不是 ZIP 压缩包',
  },
  'the update archive cannot be read: {cause}': {
    en: 'The update archive cannot be read: {cause}',
    zh: '无法读取更新压缩包：{cause}',
  },
  "the update archive's {file} cannot be opened": {
    en: 'The file {file} in the update archive cannot be opened',
    zh: '无法打开更新压缩包中的 {file}',
  },
  "the update archive's {file} cannot be read": {
    en: 'The file {file} in the update archive cannot be read',
    zh: '无法读取更新压缩包中的 {file}',
  },
  'the update archive holds no .exe or .msi installer': {
    en: 'The update archive holds no .exe or .msi installer',
    zh: '更新压缩包中没有 .exe 或 .msi 安装程序',
  },
  'failed to write the installer to {folder}': {
    en: 'Could not write the installer to {folder}',
    zh: '无法将安装程序写入 {folder}',
  },
  'failed to write the installer to {folder}: {cause}': {
    en: 'Could not write the installer to {folder}: {cause}',
    zh: '无法将安装程序写入 {folder}：{cause}',
  },
  'failed to create a folder for the installer: {cause}': {
    en: 'Could not create a folder for the installer: {cause}',
    zh: '无法为安装程序创建文件夹：{cause}',
  },
  'failed to make {path} executable: {cause}': {
    en: 'Could not make {path} executable: {cause}',
    zh: '无法将 {path} 设为可执行：{cause}',
  },
  'failed to start the installer {program}: {cause}': {
    en: 'Could not start the installer {program}: {cause}',
    zh: '无法启动安装程序 {program}：{cause}',
  },
  "the PDF reader {module} could not be found: the program's own path is unknown: {cause}": {
    en: "The PDF reader {module} could not be found, because the program's own location is unknown: {cause}",
    zh: '找不到 PDF 读取组件 {module}：无法确定程序自身的位置：{cause}',
  },
  'the PDF reader {module} could not be loaded: {cause}': {
    en: 'The PDF reader {module} could not be loaded: {cause}',
    zh: '无法加载 PDF 读取组件 {module}：{cause}',
  },
  'the PDF reader {module} has no {entry}': {
    en: 'The PDF reader {module} is missing its entry point {entry}',
    zh: 'PDF 读取组件 {module} 缺少入口 {entry}',
  },
  'the PDF reader was not loaded': {
    en: 'The PDF reader was not loaded',
    zh: 'PDF 读取组件未加载',
  },
};
