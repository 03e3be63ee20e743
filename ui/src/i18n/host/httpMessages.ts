import type { HostWordings } from '../hostWordings';

// The messages of support/http_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  'the HTTP library {library} could not be loaded: {cause}': {
    en: 'The network library {library} could not be loaded: {cause}',
    zh: '无法加载网络组件 {library}：{cause}',
  },
  'the HTTP library {library} has no {function}': {
    en: 'The network library {library} lacks {function}',
    zh: '网络组件 {library} 缺少 {function}，请更新系统后重试',
  },
  'the HTTP library could not be initialised: {cause}': {
    en: 'The network library could not be started: {cause}',
    zh: '网络组件启动失败：{cause}',
  },
  'the HTTP library was not loaded': {
    en: 'The network library was not loaded',
    zh: '网络组件尚未加载',
  },
  'failed to build the HTTP request headers': {
    en: 'Could not build the headers of the network request',
    zh: '生成网络请求头失败',
  },
  'HTTP request has no method': {
    en: 'The network request has no method',
    zh: '网络请求缺少请求方法',
  },
  'failed to create an HTTP handle': {
    en: 'Could not start a network request',
    zh: '无法发起网络请求',
  },
  'the body is larger than {limit} bytes': {
    en: 'The response is larger than {limit} bytes',
    zh: '返回的内容超过 {limit} 字节的上限',
  },
  '{method} {url} stopped by the caller': {
    en: '{method} {url} was stopped',
    zh: '请求 {method} {url} 已停止',
  },
  '{method} {url} failed: nothing arrived for {milliseconds} ms': {
    en: '{method} {url} failed: nothing arrived for {milliseconds} ms',
    zh: '请求 {method} {url} 失败：{milliseconds} 毫秒内没有收到任何数据',
  },
  '{method} {url} failed: {detail}': {
    en: '{method} {url} failed: {detail}',
    zh: '请求 {method} {url} 失败：{detail}',
  },
  '{method} {url} failed: more than {count} redirects': {
    en: '{method} {url} failed: more than {count} redirects',
    zh: '请求 {method} {url} 失败：跳转超过 {count} 次',
  },
  '{method} {url} was redirected to {target}, another server (scheme, host or port): the redirect is refused': {
    en: '{method} {url} was redirected to {target}, another server (scheme, host or port): the redirect is refused',
    zh: '请求 {method} {url} 被跳转到另一台服务器（协议、主机或端口不同）的 {target}，已拒绝跳转',
  },
  'out of memory': {
    en: 'Out of memory',
    zh: '内存不足',
  },
  'invalid IPv4 address': {
    en: 'Invalid IPv4 address',
    zh: 'IPv4 地址无效',
  },
  'invalid IPv6 address': {
    en: 'Invalid IPv6 address',
    zh: 'IPv6 地址无效',
  },
  'invalid host': {
    en: 'Invalid host name',
    zh: '主机名无效',
  },
  'invalid port': {
    en: 'Invalid port',
    zh: '端口号无效',
  },
  'relative URL without a base': {
    en: 'A relative address with nothing to resolve it against',
    zh: '地址不完整，缺少协议和主机名',
  },
};
