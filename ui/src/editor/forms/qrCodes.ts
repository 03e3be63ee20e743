// The QR code section's link check and its collection of links found elsewhere in the resume.
import type { ResumeSection } from '../../records/document';
import { isQrLinkValid } from '../../templates/qr';
import { itemList, type Item } from '../sectionContent';

// A blank field is no error in the form; anything else must be a link a code can be drawn for.
export function isValidQrUrl(text: string): boolean {
  const trimmed = text.trim();
  return trimmed === '' || isQrLinkValid(trimmed);
}

export function detectQrLinks(sections: ResumeSection[], existing: Item[], now = Date.now()): Item[] {
  const found: Item[] = [];
  for (const section of sections) {
    if (section.type === 'personal_info') {
      const website = section.content.website;
      if (typeof website === 'string' && website.trim() !== '') found.push({ id: `qr-${now}-web`, label: 'Website', url: website });
    } else if (section.type === 'github') {
      for (const item of itemList(section.content.items)) {
        if (typeof item.repoUrl !== 'string' || item.repoUrl === '') continue;
        const suffix = typeof item.id === 'string' && item.id !== '' ? item.id : Math.random().toString(36).slice(2, 9);
        const name = typeof item.name === 'string' && item.name !== '' ? item.name : 'GitHub';
        found.push({ id: `qr-${now}-${suffix}`, label: name, url: item.repoUrl });
      }
    }
  }
  const known = new Set(existing.map((item) => String(item.url ?? '').toLowerCase()));
  return found.filter((item) => {
    const key = String(item.url).toLowerCase();
    if (known.has(key)) return false;
    known.add(key);
    return true;
  });
}
