import type { TextTable } from './merge';

export const aiGenerationGroupsEn: TextTable = {
  aiGeneration: {
    errors: {
      notDesktop: 'This page is not running in the desktop app. Please continue in the Quorvane desktop window.',
      unparsable: 'The resume structure the AI returned could not be read. Try once more or switch to another model.',
      apiKey: 'The AI API key is missing or unusable. Save a key in the AI settings first.',
      timeout: 'AI generation timed out. Check the network or the model service and try again.',
      network: 'Cannot reach the current AI service. Check the base URL, the network and the model settings.',
    },
    answer: {
      empty: 'The AI returned an empty answer. Nothing was saved; try again.',
      unstructured: 'The AI answered without the structured result this task needs. Nothing was saved; try again or switch to another model.',
      cutOff: "The AI's answer was cut off before it ended. Nothing was saved; try again or switch to another model.",
      wrongShape: 'The AI returned a result of the wrong shape. Nothing was saved; try again or switch to another model.',
      nothingRead: "The AI's result held nothing this task could use. Nothing was saved; try again or switch to another model.",
    },
  },
};
