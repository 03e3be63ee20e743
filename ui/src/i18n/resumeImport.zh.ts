// Texts of the resume import: the file tab of the create dialog, the import dialog and their
// progress (Chinese).
import type { TextTable } from './merge';

export const resumeImportGroupsZh: TextTable = {
  dashboard: {
    upload: {
      loadingImportConfig: '正在读取当前导入配置...',
      pdfVisionHint: '文本 PDF 会直接提取文字；如果是扫描版 PDF，则需要在设置里配置“简历导入视觉模型”。',
      imageNeedsVisionModel: '图片简历需要在设置里配置“简历导入视觉模型”后才能导入。',
      imageWillUseVisionModel: '将使用视觉模型「{model}」解析图片简历。',
      configureVisionModelHint: '路径：设置 -> AI 配置 -> 简历导入视觉模型。',
      scannedPdfNeedsVisionModel: '当前 PDF 看起来是扫描件，需要在设置里配置“简历导入视觉模型”后再导入。',
      invalidFile: '文件无效',
      cancelImport: '取消导入',
      progress: {
        validating: '检查文件',
        extracting: '提取文本',
        rendering: '渲染页面',
        parsing: 'AI 解析',
        saving: '保存到工作区',
        title: '正在导入简历',
        description: '请保持窗口打开，导入完成后会自动进入编辑页。',
        pageProgress: '已处理 {completed}/{total} 页',
        validatingDescription: '正在确认文件类型与导入方式。',
        parsingDescription: '正在调用模型解析简历内容。',
        savingDescription: '正在写入本地工作区并创建新简历。',
      },
      unmasked: {
        title: '图片无法脱敏',
        body: '你已开启隐私脱敏，但图片和扫描版 PDF 的页面无法脱敏：其中的姓名、电话等个人信息会原样发送给 AI。仍要继续吗？',
        ok: '仍然发送',
      },
      cutOff: {
        title: 'AI 的回答被截断',
        body: 'AI 的回答在结束前被截断，截断处之后的简历内容没有读到。仍要导入已读到的部分吗？',
        ok: '导入已读到的部分',
      },
    },
  },
  import: {
    jsonNoAi: '正在校验并导入 JSON 文件，此格式无需 AI 解析。',
    rejected: {
      wholeNumber: '无法导入此文件：其中一个应为整数的值（例如模块顺序）不是整数，比如写成了小数。',
      number: '无法导入此文件：其中一个应为数字的值不是数字。',
      text: '无法导入此文件：其中一个应为文字的值不是文字，比如写成了数字或列表。',
      boolean: '无法导入此文件：其中一个应为“是/否”的值写成了别的内容。',
      missingField: '无法导入此文件：缺少必需的字段“{field}”。',
      other: '无法导入此文件：文件内容与导出的简历格式不符。',
      details: '详细信息：{details}',
    },
  },
};

export const resumeImportFlatZh: TextTable = {
  generateResumeTargetJob: '目标岗位（可选）',
  generateResumeNoTargetJob: '不指定岗位',
};
