// Creates a resume for the create dialog and, when the career profile holds something or a name
// was typed, fills the new document with them before handing it back.
import { createDocument, getCareerProfile, saveDocument } from '../../desktop/client';
import type { CareerProfile } from '../../records/careerProfile';
import { parseJsonObject, type DocumentRecord } from '../../records/document';
import { mergeProfileIntoSections, isCareerProfileEmpty, type SectionRecord } from '../../profile/profileSections';

export interface CreateResumeChoice {
  title?: string;
  // The person's name: it goes into the personal information, over the profile's.
  fullName?: string;
  template?: string;
  language?: string;
  targetJobTitle?: string;
  targetCompany?: string;
}

function newSectionId(): string {
  return `${Date.now().toString(36)}-${Math.random().toString(36).substring(2, 9)}`;
}

function parseContent(text: string): Record<string, unknown> {
  const source = text === '' ? '{}' : text;
  JSON.parse(source);
  return parseJsonObject(source);
}

function withFullName(sections: SectionRecord[], fullName: string): SectionRecord[] {
  return sections.map((section) => (section.sectionType === 'personal_info' ? { ...section, content: { ...section.content, fullName } } : section));
}

export async function createResumeWithProfile(choice: CreateResumeChoice): Promise<DocumentRecord> {
  const input: Record<string, unknown> = { targetJobTitle: choice.targetJobTitle ?? null, targetCompany: choice.targetCompany ?? null };
  const fullName = choice.fullName?.trim() ?? '';
  const title = choice.title ?? (fullName !== '' ? fullName : undefined);
  if (title !== undefined) input.title = title;
  if (choice.template !== undefined) input.template = choice.template;
  if (choice.language !== undefined) input.language = choice.language;
  const created = (await createDocument(input)) as DocumentRecord;
  try {
    const profile = (await getCareerProfile()) as CareerProfile;
    const fromProfile = !isCareerProfileEmpty(profile);
    if (!fromProfile && fullName === '') return created;
    const now = Date.now();
    const editable: SectionRecord[] = created.sections.map((section) => ({
      id: section.id,
      documentId: section.documentId,
      sectionType: section.sectionType,
      title: section.title,
      sortOrder: section.sortOrder ?? 0,
      visible: section.visible,
      createdAtEpochMs: section.createdAtEpochMs,
      updatedAtEpochMs: section.updatedAtEpochMs,
      content: parseContent(section.contentJson),
    }));
    const merged = fromProfile ? mergeProfileIntoSections(editable, profile, newSectionId, now) : editable;
    const named = fullName === '' ? merged : withFullName(merged, fullName);
    return (await saveDocument({
      id: created.id,
      title: created.title,
      template: created.template,
      language: created.language,
      themeJson: created.themeJson,
      targetJobTitle: created.targetJobTitle,
      targetCompany: created.targetCompany,
      sections: named.map((section) => ({ ...section, documentId: section.documentId || created.id })),
    })) as DocumentRecord;
  } catch (error) {
    console.error('Failed to apply career profile to new resume:', error);
    return created;
  }
}
