// Texts of the resume import: the file tab of the create dialog, the import dialog and their
// progress (English).
import type { TextTable } from './merge';

export const resumeImportGroupsEn: TextTable = {
  dashboard: {
    upload: {
      loadingImportConfig: 'Loading import settings...',
      pdfVisionHint: 'Text PDFs are extracted directly. Scanned PDFs require a configured resume-import vision model in Settings.',
      imageNeedsVisionModel: 'Image resumes require a configured resume-import vision model before import can start.',
      imageWillUseVisionModel: 'This image resume will be parsed with the vision model "{model}".',
      configureVisionModelHint: 'Path: Settings -> AI Config -> Resume Import Vision Model.',
      scannedPdfNeedsVisionModel: 'This PDF looks like a scanned document. Configure a resume-import vision model in Settings and try again.',
      invalidFile: 'Invalid file',
      cancelImport: 'Cancel import',
      progress: {
        validating: 'Checking file',
        extracting: 'Extracting text',
        rendering: 'Rendering pages',
        parsing: 'Parsing with AI',
        saving: 'Saving to workspace',
        title: 'Importing Resume',
        description: "Keep this window open. You'll be taken to the editor as soon as the import finishes.",
        pageProgress: '{completed}/{total} pages processed',
        validatingDescription: 'Confirming the file type and import strategy.',
        parsingDescription: 'Calling the model to extract structured resume data.',
        savingDescription: 'Writing the imported resume into the local workspace.',
      },
      unmasked: {
        title: 'Pictures cannot be masked',
        body: 'Privacy masking is on, but pictures and the pages of a scanned PDF cannot be masked: the name, phone number and other personal details in them are sent to the AI as they are. Continue anyway?',
        ok: 'Send anyway',
      },
      cutOff: {
        title: "The AI's answer was cut off",
        body: "The AI's answer was cut off before it ended: the resume content after the cut was not read. Import the part that was read?",
        ok: 'Import what was read',
      },
    },
  },
  import: {
    jsonNoAi: 'Validating and importing JSON. This format does not require AI parsing.',
    rejected: {
      wholeNumber: 'This file cannot be imported: a value that must be a whole number (such as a section order) holds something else, for example a decimal.',
      number: 'This file cannot be imported: a value that must be a number holds something else.',
      text: 'This file cannot be imported: a value that must be text holds something else, for example a number or a list.',
      boolean: 'This file cannot be imported: a value that must be true or false holds something else.',
      missingField: 'This file cannot be imported: the required field "{field}" is missing.',
      other: 'This file cannot be imported: its contents do not match an exported resume.',
      details: 'Details: {details}',
    },
  },
};

export const resumeImportFlatEn: TextTable = {
  generateResumeTargetJob: 'Target job (optional)',
  generateResumeNoTargetJob: 'No target job',
};
