import { describe, expect, it } from 'vitest';
import { capability, skill } from '../../skills/testSkills';
import { skillSystemPrompt } from './scenarioSkill';

describe('the system prompt of a chosen skill', () => {
  const skills = [skill('coach', { capabilities: [capability('review', ['jd-analysis'], { prompt: 'Review in a {{tone}} tone.' })] })];

  it('is the capability prompt with the stored variables filled in', () => {
    expect(skillSystemPrompt(skills, 'jd-analysis', 'coach:review', { coach: { tone: 'blunt' } })).toBe('Review in a blunt tone.');
  });

  it.each([null, '', 'coach', ':review', 'coach:gone', 'gone:review'])('is none for the selection %j, so the built-in prompt is sent', (selection) => {
    expect(skillSystemPrompt(skills, 'jd-analysis', selection, {})).toBeNull();
  });
});
