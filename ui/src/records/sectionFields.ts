// The fields a resume's sections hold, by section type: the personal texts, and for the list
// sections the texts, lists of texts and flags of one entry. The career profile fills sections
// by them; the import's round trip checks every one survives.

export const PERSONAL_TEXT_FIELDS = [
  'fullName', 'jobTitle', 'age', 'gender', 'politicalStatus', 'ethnicity', 'hometown', 'maritalStatus',
  'yearsOfExperience', 'educationLevel', 'availability', 'expectedSalary', 'email', 'phone', 'wechat',
  'location', 'website', 'linkedin', 'github',
] as const;

// Each of the personal section's custom links.
export const CUSTOM_LINK_FIELDS = ['label', 'url'] as const;

export interface ItemShape {
  // Where the entries are kept in the section's content.
  list: 'items' | 'categories';
  texts: readonly string[];
  lists: readonly string[];
  flags: readonly string[];
}

export const SECTION_ITEM_SHAPES: Record<string, ItemShape> = {
  work_experience: { list: 'items', texts: ['company', 'position', 'location', 'startDate', 'endDate', 'description'], lists: ['technologies', 'highlights'], flags: ['current'] },
  education: { list: 'items', texts: ['institution', 'degree', 'field', 'location', 'startDate', 'endDate', 'gpa'], lists: ['highlights'], flags: [] },
  projects: { list: 'items', texts: ['name', 'url', 'startDate', 'endDate', 'description'], lists: ['technologies', 'highlights'], flags: [] },
  certifications: { list: 'items', texts: ['name', 'issuer', 'date', 'url'], lists: [], flags: [] },
  languages: { list: 'items', texts: ['language', 'proficiency', 'description'], lists: [], flags: [] },
  skills: { list: 'categories', texts: ['name'], lists: ['skills'], flags: [] },
};
