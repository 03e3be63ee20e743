// The AI analysis record the host stores and answers with, and the inputs of its two commands.

export type AnalysisType = 'jd' | 'grammar' | 'cover_letter';

export interface AiAnalysisRecord {
  id: string;
  documentId: string;
  analysisType: string;
  payloadJson: string;
  score: number | null;
  issueCount: number | null;
  targetJobTitle: string | null;
  targetCompany: string | null;
  createdAtEpochMs: number;
}

export interface SaveAiAnalysisRecordInput {
  documentId: string;
  analysisType: string;
  payload: unknown;
  score?: number | null;
  issueCount?: number | null;
  targetJobTitle?: string | null;
  targetCompany?: string | null;
}

export interface ListAiAnalysisRecordsInput {
  documentId?: string | null;
  analysisType?: string | null;
  limit?: number | null;
}
