import { describe, expect, it } from 'vitest';
import { getSkillScenario, listSkillScenarios } from './scenarios';
import { SkillRegistry } from './SkillRegistry';
import type { SkillReference } from './skillRecords';
import { capability, skill } from './testSkills';

const registry = new SkillRegistry();

function reference(overrides: Partial<SkillReference> = {}): SkillReference {
  return { key: 'r', label: 'Tips', filename: 'references/Tips.md', content: '  tip one\n', ...overrides };
}

describe('scenario catalog', () => {
  it('holds the six scenarios in picker order and finds one only by its exact id', () => {
    expect(listSkillScenarios().map((entry) => entry.id)).toEqual(['ai-chat', 'cover-letter', 'grammar-check', 'jd-analysis', 'translate', 'generate-resume']);
    expect(getSkillScenario('translate')?.providesContext).toEqual(['resume']);
    expect(getSkillScenario('Translate')).toBeUndefined();
  });
});

describe('capabilities for a scenario', () => {
  it('offers enabled skills in list order and capability order, and still resolves a disabled one by id', () => {
    const skills = [
      skill('a', { capabilities: [capability('x', ['translate']), capability('y', ['ai-chat']), capability('z', ['translate'])] }),
      skill('off', { enabled: false, capabilities: [capability('default', ['translate'])] }),
      skill('b', { capabilities: [capability('default', ['translate'])] }),
      skill('none', { capabilities: [capability('default', [])] }),
      skill('broken', { capabilities: null }),
    ];
    const scoped = registry.withSkills(skills);
    expect(scoped.getCapabilitiesForScenario('translate').map((option) => `${option.skillId}:${option.capabilityId}`)).toEqual(['a:x', 'a:z', 'b:default']);
    expect(scoped.getCapabilitiesForScenario('generate-resume')).toEqual([]);
    expect(scoped.getCapability('off', 'default')?.skill.id).toBe('off');
    expect(scoped.getCapability('a', 'nope')).toBeNull();
    expect(registry.skills).toEqual([]);
  });
});

describe('placeholders', () => {
  const text = 'Hi {{ tone }}, {{Tone}} and {{my-var}}!';
  it.each([
    [{}, text],
    [{ tone: 'warm' }, 'Hi warm, {{Tone}} and {{my-var}}!'],
    [{ other: 'x' }, text],
    [{ tone: '' }, 'Hi , {{Tone}} and {{my-var}}!'],
    [{ tone: null }, text],
    [{ tone: '{{Tone}}', Tone: 'T' }, 'Hi {{Tone}}, T and {{my-var}}!'],
  ])('fills %j', (variables, expected) => {
    expect(registry.interpolateVariables(text, variables)).toBe(expected);
  });
});

describe('reference conditions', () => {
  it.each([
    [{}, 'translate', {}, true],
    [{ whenScenario: 'translate' }, 'translate', {}, true],
    [{ whenScenario: ' translate ' }, 'translate', {}, false],
    [{ whenScenario: '   ' }, 'ai-chat', {}, true],
    [{ whenVariable: 'level=SENIOR' }, 'x', { level: '  senior ' }, true],
    [{ whenVariable: 'level=SENIOR' }, 'x', {}, false],
    [{ whenVariable: '=senior' }, 'x', { '': 'senior' }, false],
    [{ whenVariable: 'level=' }, 'x', { level: '' }, false],
    [{ whenScenario: 'ai-chat', whenVariable: 'level=a' }, 'x', { level: 'A' }, true],
    [{ whenVariable: 'constructor=x' }, 'x', {}, false],
    [{ whenVariable: 'toString=x' }, 'x', { level: 'x' }, false],
    [{ whenVariable: 'constructor=x' }, 'x', { constructor: 'X' }, true],
  ])('%j in %s with %j loads: %s', (conditions, scenarioId, variables, loads) => {
    expect(registry.shouldLoadReference(reference(conditions), scenarioId, variables)).toBe(loads);
  });
});

describe('system prompt', () => {
  it('joins prompt, loaded references, resume and posting with one empty line, dropping blank pieces', () => {
    const owner = skill('s', {
      references: [reference(), reference({ label: 'Other', whenScenario: 'ai-chat' }), reference({ label: 'Blank', content: '   ' })],
    });
    const chosen = capability('default', ['translate'], { prompt: 'Tone: {{tone}}' });
    expect(registry.buildSystemPrompt('translate', chosen, owner, { variables: { tone: 'calm' }, resumeContent: '\n resume \n', jdContent: '  ' })).toBe(
      'Tone: calm\n\n--- Tips (references/Tips.md) ---\ntip one\n\n--- Blank (references/Tips.md) ---\n\n\n--- 简历内容 ---\nresume',
    );
    expect(registry.buildSystemPrompt('translate', capability('e', [], { prompt: '' }), skill('t', { references: [reference()] }))).toBe('--- Tips (references/Tips.md) ---\ntip one');
    expect(registry.buildSystemPrompt('translate', capability('e', [], { prompt: '  ' }), skill('t'))).toBe('');
    const inherited = skill('u', { references: [reference({ whenVariable: 'constructor=x' })] });
    expect(registry.buildSystemPrompt('translate', capability('e', [], { prompt: 'Hi {{constructor}}' }), inherited, { variables: { level: 'a' } })).toBe('Hi {{constructor}}');
  });
});
