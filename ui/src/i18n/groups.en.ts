import type { TextTable } from './merge';

export const groupsEn: TextTable = {
  jobs: { navLabel: 'Jobs' },
  settings: {
    editorTab: {
      title: 'Editor',
      autoSave: 'Auto Save',
      autoSaveDescription: 'Automatically save changes to the local workspace after editing',
      autoSaveInterval: 'Auto Save Interval',
      minimizeToTray: 'Minimize to Tray on Close',
      minimizeToTrayDescription: 'Keep running in the system tray when the window is closed',
    },
  },
  privacy: {
    navLabel: 'Privacy',
    label: 'Privacy',
    title: 'We treat every resume as private',
    pageBody:
      'A resume holds your phone number, your address, your ID — the most personal details you own. Our rule is simple: what can stay on your computer never leaves it. Parsing, layout, preview and export all run locally, and text is sent only when you actively use an AI feature.',
    promise: {
      title: 'Our promise',
      items: {
        localEditing: { title: 'No sign-in to edit', body: 'Writing, layout, preview and export need no sign-in or phone number; AI features work through a device this program registers with the platform.' },
        whatGoesOut: { title: 'What goes out', body: 'The program registers this device with the platform, sends a periodic heartbeat with its version, and checks for updates and announcements; it uploads no resume content, crash reports or operation logs.' },
        alwaysLocal: { title: 'Local first', body: 'Parsing, layout, preview and export all happen on your machine.' },
        yourControl: { title: 'Yours to control', body: 'Your files stay local, ready to inspect, back up or delete whenever you want.' },
      },
    },
    mask: {
      badge: 'On by default',
      title: 'Mask sensitive data before AI parsing',
      body: 'Text sent to the AI has phone numbers, landlines, ID numbers, bank cards, email addresses and profile links replaced with typed placeholders such as [[PII:phone:1]] and [[PII:email:2]] — the model can still tell a phone from an email, but never sees the real value. Responses are restored locally, so layout and content stay unchanged.',
      footnote:
        'Only details that can identify you are replaced; company addresses and recruiter contacts are still sent as is for the AI to use. Masks are recognised by common formats and cannot cover every spelling. When disabled, the original text in resumes and the profile library is sent to the model service as is.',
      saveFailed: 'Could not save the setting. The switch was restored; please try again.',
    },
    local: {
      title: 'Resumes are processed locally',
      body: 'Resume parsing, layout, preview and export all run on this machine; these steps send no resume content out.',
      pointDatabase: 'Resumes and settings live in a local SQLite database and settings files',
      pointSecrets: 'API keys are kept in the system credential store (the desktop keyring, through the Secret Service), never written to a file',
      pointNoUploads: 'Usage history, crash content and operation logs are never uploaded',
    },
    footer: 'Your data stays on your machine — and so does the control.',
    ai: {
      title: 'The AI only sees what the task needs',
      body: 'AI features send only the text of the current task, such as resume content, a job description or your question. Image attachments are sent only by features that use them.',
      pointScope: 'With masking on, personal details leave as placeholders',
      pointRelay: 'AI requests reach the model service through the platform, which counts them against your quota',
      pointLocal: 'AI output is written back to the local document',
    },
  },
  announcementOpenLink: 'Learn more',
  announcementAcknowledge: 'Got it',
  announcementHistoryTitle: 'Announcements',
  announcementHistoryEmpty: 'No announcements yet.',
  announcementViewHistory: 'View announcements',
};
