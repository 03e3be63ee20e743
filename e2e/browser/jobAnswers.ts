// The job page's three model tasks (reading a posting, matching a resume, tailoring it), each run
// with the table of answers through the real host: the stream runs in build/qv-invoke, whose relay
// reaches the platform double. A task whose answer could not be read shows why and leaves the
// posting, its match and tailoring, and the resume as they were.
import { expect, test, type Locator, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { hostWorkspace, relayToHost, type HostWorkspace } from './hostRelay';
import { hostStream } from './importStreams';
import { duties, posting } from './jobFixtures';
import { accountSnapshot } from './platformReplies';
import { connectToPlatformDouble, textReply } from './platformSession';
import { answerRows, type AnswerRow } from '../../ui/src/testing/answerRows';

const jobId = 'manual:00000007';
const fact = '用 SQL 搭建销售日报，覆盖 120 家门店。';
const requirement = '熟练使用 SQL 做数据分析';

const parseAnswer = {
  title: '数据分析师',
  company: '蓝鲸科技',
  city: '杭州',
  seniority: '',
  responsibilities: ['负责搭建业务数据看板，跟进核心经营指标'],
  mustHave: [requirement],
  niceToHave: [],
  keywords: ['SQL'],
};

interface JobTask {
  button: string;
  rows: AnswerRow[];
  // What the page shows of a result the task could read.
  shown(detail: Locator): Locator;
}

export const jobTasks: Record<string, JobTask> = {
  posting: {
    button: '解析公告',
    rows: answerRows({
      wellFormed: parseAnswer,
      emptyFields: { title: '', company: '', city: '', seniority: '', responsibilities: [], mustHave: [], niceToHave: [], keywords: [] },
    }),
    shown: (detail) => detail.getByRole('listitem').getByText(requirement, { exact: true }),
  },
  match: {
    button: '匹配分析',
    rows: answerRows({
      wellFormed: { score: 82, verdict: '较匹配', strategy: '突出 SQL 报表经历', covered: [{ requirement, evidenceIds: ['w1'], why: '用 SQL 搭建销售日报' }], gaps: [] },
      emptyFields: { score: 0, verdict: '', strategy: '', covered: [], gaps: [] },
    }),
    shown: (detail) => detail.getByTestId('job-match-score').filter({ hasText: '82' }),
  },
  tailor: {
    button: '针对岗位改写',
    rows: answerRows({
      wellFormed: { summary: '', summaryPoints: [{ text: fact, requirement, evidenceId: 'w1', quote: fact }], sections: [], learningPlan: [] },
      emptyFields: { summary: '', summaryPoints: [], sections: [], learningPlan: [] },
    }),
    shown: (detail) => detail.getByTestId('job-tailoring').filter({ hasText: `引用证据：${fact}` }),
  },
};

function seedResume(host: HostWorkspace): string {
  host.invoke('import_document', {
    input: {
      title: '数据简历',
      origin: 'manual',
      sections: [
        { sectionType: 'work_experience', title: '工作经历', content: { items: [{ id: 'w1', company: '甲公司', position: '数据分析师', startDate: '2021.07', current: true, highlights: [fact] }] } },
        { sectionType: 'skills', title: '技能', content: { categories: [{ id: 'k1', name: '数据', skills: ['SQL', 'Excel'] }] } },
      ],
    },
  });
  return (host.invoke('list_documents', {}) as { id: string }[])[0]!.id;
}

// Everything a job task may write: the posting with its reading, the resume's match and
// tailoring for it, and the resumes.
function jobsWorkspace(host: HostWorkspace, resumeId: string): unknown {
  return {
    posting: host.invoke('jobs_get_job', { jobId }),
    match: host.invoke('jobs_find_match', { input: { resumeId, jobId } }),
    resumes: (host.invoke('list_documents', {}) as { id: string }[]).map((document) => host.invoke('get_document', { documentId: document.id })),
  };
}

// The failure the page words for an answer it could not read; the host itself refuses an answer
// without text.
function failureText({ row, answer }: AnswerRow): string {
  if (answer === '') return '模型未返回正文';
  return row === '{}' || row === 'the right shape with every field empty' ? '未保存任何内容' : '模型没有按要求返回 JSON';
}

export async function runJobTaskRows(page: Page, name: string): Promise<void> {
  const task = jobTasks[name]!;
  const host = hostWorkspace();
  const resumeId = seedResume(host);
  host.invoke('jobs_save_postings', { input: { items: [posting(7, { rawText: '' })] } });
  host.invoke('jobs_save_raw_text', { input: { jobId, rawText: duties, expectedRawText: null } });
  // Matching and tailoring need the posting read first.
  const first = name === 'posting' ? [] : [textReply(JSON.stringify(parseAnswer))];
  const platform = await connectToPlatformDouble(host, [...first, ...task.rows.map((row) => textReply(row.answer))]);
  try {
    await relayToHost(page, host, (command, args) => (command === 'jobs_run_json_stream' ? hostStream(host, page, command, args) : undefined));
    await installBridgeDouble(page, {
      relayed: ['jobs_get_job', 'jobs_list_library', 'jobs_save_parsed', 'jobs_save_match', 'jobs_find_match', 'jobs_save_tailored', 'list_documents', 'get_document', 'jobs_run_json_stream'],
      answers: {
        get_bootstrap_context: { resolve: desktopBootstrap },
        platform_account: { resolve: accountSnapshot({ deviceStatus: 1 }) },
        get_career_profile: { resolve: null },
        cancel_ai_stream: { resolve: null },
      },
      settings: settingsDocument(),
    });
    await page.setViewportSize({ width: 1400, height: 900 });
    await page.goto('/jobs?tab=library');
    await page.getByTestId('jobs-library-row').click();
    const detail = page.getByTestId('job-detail');
    const progress = detail.getByTestId('ai-task-progress');
    let streams = 0;
    const run = async (button: string) => {
      await detail.getByRole('button', { name: button }).click();
      streams += 1;
      await expect.poll(async () => (await recordedCalls(page, 'jobs_run_json_stream')).length).toBe(streams);
      await expect(progress).not.toHaveAttribute('data-status', 'running');
    };
    if (name !== 'posting') {
      await run('解析公告');
      await expect(jobTasks.posting!.shown(detail)).toBeVisible();
      await detail.getByRole('combobox').selectOption(resumeId);
      await expect(detail.getByText('加载中...')).toHaveCount(0);
    }
    let read = false;
    for (const row of task.rows) {
      await test.step(row.row, async () => {
        const before = jobsWorkspace(host, resumeId);
        await run(name === 'posting' && read ? '重新解析' : task.button);
        const alert = detail.getByRole('alert');
        if (row.usable) {
          await expect(progress).toHaveAttribute('data-status', 'completed');
          await expect(task.shown(detail)).toBeVisible();
          await expect(alert).toHaveCount(0);
          // The first result read is written, so the workspace compared below holds what the task writes.
          if (!read) expect(jobsWorkspace(host, resumeId)).not.toEqual(before);
          read = true;
        } else {
          await expect(progress).toHaveAttribute('data-status', 'failed');
          await expect(alert).toContainText(failureText(row));
          // What the user had before stays on the page and in the workspace.
          await expect(task.shown(detail)).toBeVisible();
          expect(jobsWorkspace(host, resumeId)).toEqual(before);
        }
      });
    }
  } finally {
    await platform.stop();
  }
}
