// Word's elements by what they are, not by how a file spells them: a package may bind the
// WordprocessingML namespace to any prefix ("w:", "ns0:", none), and Strict files use another
// namespace for the same vocabulary. Each element is named here with the prefix the reader's
// code uses ("w:t", "mc:Choice"); an element of a namespace the reader does not know keeps its
// own qualified name and is only looked into.

const W = 'w';
const MC = 'mc';

const PREFIX_OF_NAMESPACE: Record<string, string> = {
  'http://schemas.openxmlformats.org/wordprocessingml/2006/main': W,
  'http://purl.oclc.org/ooxml/wordprocessingml/main': W,
  'http://schemas.openxmlformats.org/markup-compatibility/2006': MC,
};

export function wordName(element: Element): string {
  const prefix = element.namespaceURI === null ? undefined : PREFIX_OF_NAMESPACE[element.namespaceURI];
  return prefix === undefined ? element.tagName : `${prefix}:${element.localName}`;
}

export function childNamed(element: Element, name: string): Element | undefined {
  for (let child = element.firstElementChild; child; child = child.nextElementSibling) if (wordName(child) === name) return child;
  return undefined;
}

// A WordprocessingML attribute ("w:val"), whatever prefix the file bound to the namespace.
export function wordAttribute(element: Element, name: string): string | null {
  const local = name.startsWith(`${W}:`) ? name.slice(W.length + 1) : name;
  for (const attribute of Array.from(element.attributes)) {
    if (attribute.localName === local && attribute.namespaceURI !== null && PREFIX_OF_NAMESPACE[attribute.namespaceURI] === W) return attribute.value;
  }
  return null;
}

// Every element of that name below the root, in document order.
export function wordElements(root: Document | Element, name: string): Element[] {
  const local = name.slice(name.indexOf(':') + 1);
  return Array.from(root.getElementsByTagNameNS('*', local)).filter((element) => wordName(element) === name);
}
