import Markdown from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { openExternalUrl } from '../desktop/utilities';

// Links in the notes open outside the window instead of navigating the page away.
const noteComponents = {
  a: ({ href, children }: { href?: string; children?: React.ReactNode }) => (
    <a
      href={href}
      className="text-blue-600 underline dark:text-blue-400"
      onClick={(event) => {
        event.preventDefault();
        if (href) openExternalUrl(href).catch((error: unknown) => console.error('Failed to open a release-notes link:', error));
      }}
    >
      {children}
    </a>
  ),
};

export default function ReleaseNotes({ notes }: { notes: string }) {
  return (
    <Markdown remarkPlugins={[remarkGfm]} components={noteComponents}>
      {notes}
    </Markdown>
  );
}
