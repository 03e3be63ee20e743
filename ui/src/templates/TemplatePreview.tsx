// The live drawing of a resume in its template with its theme stylesheet, scoped to this one
// element; the editor, the gallery and the dialogs place it.
import { useEffect, useState } from 'react';
import { githubSectionsAsProjects, toRenderResume, withNormalizedContents } from './normalize';
import { qrSvgsFor, type QrSvgMap } from './qr';
import { getTemplateModule, legacyPreviewFor, TemplateNotBuiltError } from './registry';
import { useTemplateLoaded } from './templateLoading';
import { effectiveTheme, previewThemeCss } from './theme/themeCss';
import type { ResumeInput, ResumeSectionInput } from './types';
import { isRecord, recordsOf } from './values';
import { webFontLinks } from './webFonts';

let scopeCounter = 0;

function firstQrSection(resume: ResumeInput): ResumeSectionInput | undefined {
  return resume.sections.find((section) => section.type === 'qr_codes');
}

// The codes of the first QR section, made on the preview's own copy and kept per link list.
function useQrSvgs(section: ResumeSectionInput | undefined): QrSvgMap | null {
  const items = section && section.visible && isRecord(section.content) ? recordsOf(section.content.items) : [];
  const key = JSON.stringify(items.map((item) => [item.id, item.url]));
  const [made, setMade] = useState<{ key: string; svgs: QrSvgMap | null }>({ key: '[]', svgs: null });
  useEffect(() => {
    let live = true;
    void qrSvgsFor(JSON.parse(key).map(([id, url]: [unknown, unknown]) => ({ id, url }))).then((svgs) => {
      if (live) setMade({ key, svgs });
    });
    return () => {
      live = false;
    };
  }, [key]);
  return made.key === key ? made.svgs : null;
}

function WebFontLinks() {
  const links = webFontLinks();
  if (!links) return null;
  return (
    <>
      {links.preconnect.map((link) => (
        <link key={link.href} rel="preconnect" href={link.href} crossOrigin={link.crossOrigin ? '' : undefined} />
      ))}
      <link rel="stylesheet" href={links.stylesheet} />
    </>
  );
}

function Drawing({ resume }: { resume: ResumeInput }) {
  const loaded = useTemplateLoaded(resume.template);
  if (!loaded) return <div data-template-loading="" className="min-h-full bg-white" />;
  const module = getTemplateModule(resume.template);
  if (module) return <module.PreviewComponent resume={toRenderResume(resume)} />;
  const Legacy = legacyPreviewFor(resume.template);
  if (Legacy) return <Legacy resume={{ ...resume, sections: githubSectionsAsProjects(resume.sections, resume.language) }} />;
  return (
    <div data-template-not-built="" className="bg-white p-6 text-sm text-zinc-600">
      {new TemplateNotBuiltError(resume.template).message}
    </div>
  );
}

export function TemplatePreview({ resume }: { resume: ResumeInput }) {
  const [scopeId] = useState(() => `tpl-preview-${++scopeCounter}`);
  const theme = effectiveTheme(resume.themeConfig);
  const qrSection = firstQrSection(resume);
  const qrSvgs = useQrSvgs(qrSection);
  const normalized = withNormalizedContents(resume);
  const sections = normalized.sections.map((section) =>
    section.id === qrSection?.id && qrSvgs && isRecord(section.content) ? { ...section, content: { ...section.content, _qrSvgs: qrSvgs } } : section,
  );
  // The drawing gets the resume's own theme record, as the printed page's does, so a value the
  // resume leaves out (an engine template's accent) takes the same default in both.
  const ownTheme = resume.template === 'recruit' ? { ...resume.themeConfig, avatarStyle: 'oneInch' as const } : resume.themeConfig;
  const drawn: ResumeInput = { ...normalized, sections, themeConfig: ownTheme };
  return (
    <>
      <WebFontLinks />
      {/* The print's page carries the resume's language, and the font stack picks its faces by it. */}
      <div data-theme-scope={scopeId} lang={resume.language || 'en'}>
        <style>{previewThemeCss(scopeId, theme, resume.template)}</style>
        <Drawing resume={drawn} />
      </div>
    </>
  );
}
