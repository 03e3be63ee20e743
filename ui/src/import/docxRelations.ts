// Which parts of a Word package the document is made of, read from the package's relationship
// lists: the main document the package names, and the parts it relates to by kind ("header",
// "footnotes", "styles", …). Parts are found by what the package says they are, not by their
// usual file names, which writers are free to change.

export interface RelatedPart {
  // The last segment of the relationship's type: the same in transitional and strict files.
  kind: string;
  path: string;
}

export type PartParser = (path: string) => Document | null;

const PACKAGE_RELATIONSHIPS = '_rels/.rels';
const USUAL_MAIN_DOCUMENT = 'word/document.xml';

function folderOf(path: string): string {
  return path.slice(0, path.lastIndexOf('/') + 1);
}

function relationshipsPath(partPath: string): string {
  const folder = folderOf(partPath);
  return `${folder}_rels/${partPath.slice(folder.length)}.rels`;
}

// A target is relative to its source's folder unless it starts at the package root.
function resolvedTarget(sourcePath: string, target: string): string {
  const segments = (target.startsWith('/') ? target.slice(1) : folderOf(sourcePath) + target).split('/');
  const resolved: string[] = [];
  for (const segment of segments) {
    if (segment === '..') resolved.pop();
    else if (segment !== '.' && segment !== '') resolved.push(segment);
  }
  return resolved.join('/');
}

function unescapedTarget(target: string): string {
  try {
    return decodeURI(target);
  } catch {
    return target;
  }
}

// The relationships a part (or, for "", the package) declares to other parts inside it; null
// when it has no readable list.
export function relationshipsOf(parse: PartParser, sourcePath: string): RelatedPart[] | null {
  const list = parse(sourcePath === '' ? PACKAGE_RELATIONSHIPS : relationshipsPath(sourcePath));
  if (!list) return null;
  const related: RelatedPart[] = [];
  for (const relationship of Array.from(list.getElementsByTagNameNS('*', 'Relationship'))) {
    const type = relationship.getAttribute('Type') ?? '';
    const target = relationship.getAttribute('Target');
    if (target === null || relationship.getAttribute('TargetMode') === 'External') continue;
    related.push({ kind: type.slice(type.lastIndexOf('/') + 1), path: resolvedTarget(sourcePath, unescapedTarget(target)) });
  }
  return related;
}

export function mainDocumentPath(parse: PartParser): string {
  return relationshipsOf(parse, '')?.find((part) => part.kind === 'officeDocument')?.path ?? USUAL_MAIN_DOCUMENT;
}
