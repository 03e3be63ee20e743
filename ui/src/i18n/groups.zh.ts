import type { TextTable } from './merge';

export const groupsZh: TextTable = {
  jobs: { navLabel: '求职' },
  settings: {
    editorTab: {
      title: '编辑器',
      autoSave: '自动保存',
      autoSaveDescription: '编辑内容后自动保存到本机工作区',
      autoSaveInterval: '自动保存间隔',
      minimizeToTray: '关闭时最小化到托盘',
      minimizeToTrayDescription: '点关闭按钮时收进系统托盘，程序继续在后台运行',
    },
  },
  privacy: {
    navLabel: '隐私',
    label: '隐私保护',
    title: '我们认真对待你的每一份简历',
    pageBody:
      '求职资料里有电话、住址、证件号这样最私密的信息，我们对它们的态度是：能留在你电脑上的，绝不带走。简历解析、排版、预览和导出全部在本机完成；只有你主动使用 AI 功能时，才会发出当次任务必需的文本。',
    promise: {
      title: '我们的承诺',
      items: {
        localEditing: { title: '编辑不必登录', body: '写简历、排版、预览和导出都不需要登录或手机号；AI 功能通过本程序向平台登记的设备使用。' },
        whatGoesOut: { title: '发出的只有这些', body: '程序向平台登记本设备并定期发送带版本号的心跳，还会检查更新和公告；不上传简历内容、崩溃内容和操作日志。' },
        alwaysLocal: { title: '本机优先', body: '解析、排版、预览、导出都在你的电脑上完成，数据文件存放在本机工作区。' },
        yourControl: { title: '你说了算', body: '文件都在本机，随时可以自己查看、备份或彻底删除。' },
      },
    },
    mask: {
      badge: '默认开启',
      title: 'AI 解析前自动脱敏',
      body: '发送给 AI 的文本会把手机号、座机、身份证号、银行卡号、邮箱和个人主页链接替换成带类型的占位符（如 [[PII:phone:1]]、[[PII:email:2]]），模型仍能看出那是手机号还是邮箱，却拿不到真实内容。返回后在本机还原成原文，排版和内容不受影响。',
      footnote:
        '只替换能定位到你本人的信息；公司地址、招聘方联系方式等仍原样发送，供 AI 参考。脱敏按常见格式识别，无法保证覆盖所有写法。关闭后，简历和个人信息库里的原文会直接发给模型服务。',
      saveFailed: '设置保存失败，开关已恢复原状态，请稍后重试。',
    },
    local: {
      title: '简历在本机处理',
      body: '简历解析、排版、预览和导出都在本机完成，这些步骤不向外发送简历内容。',
      pointDatabase: '简历与设置保存在本机 SQLite 数据库和设置文件中',
      pointSecrets: '接口密钥存放在系统凭据存储（桌面密钥环，经由 Secret Service），不写入任何文件',
      pointNoUploads: '不上传使用记录、崩溃内容和操作日志',
    },
    footer: '数据在你的电脑上，控制权也在你手上。',
    ai: {
      title: 'AI 只拿到必要的那一段',
      body: '调用 AI 时只发送当前任务的文本，例如简历正文、岗位描述或你输入的问题；图片附件仅在对应功能中发送。',
      pointScope: '开启脱敏后，个人信息以占位符形式出站',
      pointRelay: 'AI 请求经平台转发给模型服务，平台按用量扣减额度',
      pointLocal: 'AI 返回的内容写回本机文档',
    },
  },
  announcementOpenLink: '查看详情',
  announcementAcknowledge: '我知道了',
  announcementHistoryTitle: '公告',
  announcementHistoryEmpty: '暂无公告。',
  announcementViewHistory: '查看公告',
};
