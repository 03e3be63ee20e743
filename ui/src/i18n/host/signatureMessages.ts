import type { HostWordings } from '../hostWordings';

// The messages of support/signature_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  'failed to initialise libsodium': {
    en: 'The encryption library (libsodium) could not be started',
    zh: '加密组件 libsodium 无法启动',
  },
  'the public key is not valid base64': {
    en: 'The public key is not valid Base64',
    zh: '公钥不是有效的 Base64 编码',
  },
  'the public key has no key line': {
    en: 'The public key holds no key',
    zh: '公钥文件中没有密钥',
  },
  'the public key has the wrong length': {
    en: 'The public key has the wrong length',
    zh: '公钥长度不正确',
  },
  'the public key is not an Ed25519 key': {
    en: 'The public key is not an Ed25519 key',
    zh: '公钥不是 Ed25519 密钥',
  },
  'the signature is not a minisign signature file': {
    en: 'The signature file is not in the expected format',
    zh: '签名文件格式不正确',
  },
  'the signature is not valid base64': {
    en: 'The signature is not valid Base64',
    zh: '签名不是有效的 Base64 编码',
  },
  'the signature has the wrong length': {
    en: 'The signature has the wrong length',
    zh: '签名长度不正确',
  },
  'the signature algorithm is not supported': {
    en: 'The signature algorithm is not supported',
    zh: '不支持这种签名算法',
  },
  'the global signature is not valid base64': {
    en: 'The global signature is not valid Base64',
    zh: '全局签名不是有效的 Base64 编码',
  },
  'the global signature has the wrong length': {
    en: 'The global signature has the wrong length',
    zh: '全局签名长度不正确',
  },
  'the signature was made with key {signed_by}, not with the trusted key {trusted}': {
    en: 'The signature was made with key {signed_by}, not with the trusted key {trusted}',
    zh: '签名使用的密钥是 {signed_by}，不是受信任的密钥 {trusted}',
  },
  'the signature does not match the data': {
    en: 'The signature does not match the file',
    zh: '签名与文件内容不符，文件可能已损坏或被篡改',
  },
  "the trusted comment's signature does not match": {
    en: "The trusted comment's signature does not match",
    zh: '可信注释的签名不符',
  },
};
