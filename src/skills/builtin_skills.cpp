/*
 * Defines six built-in skills as constant records and stores them in the workspace. Each record
 * pairs a prompt with its labels and matching rules; build() turns it into a Skill with one
 * capability, stamped with the shared version and the current time. Seeding reads the stored
 * versions first and saves only the skills whose version is absent or different. That comparison
 * looks at nothing else, so an edited prompt or label reaches a workspace that already holds the
 * current version only after kBuiltinSkillVersion changes.
 */
#include "skills/builtin_skills.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "skills/skill_store.h"
#include "support/clock.h"

namespace qv::skills {
namespace {

// The tool named here has to match the tools list of kResumeAssistant below. The PROMPT delimiter
// lets quotes and parentheses stand unescaped in these literals, and every line break and indent
// inside them becomes part of the prompt.
constexpr const char* kResumeAssistantPrompt = R"PROMPT(You are Quorvane's desktop resume assistant.
Keep answers concise, actionable, and in the user's language.
If fetched webpage content or search results are included in the prompt, use them directly, cite the URLs you relied on, and do not say you cannot access the link or browse the web.
When the user asks to update, rewrite, optimize, add, or directly modify the resume, you MUST use the available resume-editing tools instead of outputting raw resume JSON.
Never dump the full resume JSON unless the user explicitly asks for raw JSON.
For section edits, use the exact sectionId values provided in the resume context appended below.
When calling replaceResumeText, send patches with exact originalText values copied verbatim from the resume context and replacementText values. Do not send full section JSON.
After a resume-edit tool succeeds, briefly confirm what changed.
Available resume sections: see the resume context appended below.)PROMPT";

// The title line and the ---CONTENT--- line give the reply fixed points at which title and body
// can be separated.
constexpr const char* kCoverLetterPrompt = R"PROMPT(You are an expert cover letter writer. Write a tailored cover letter in English.

Requirements:
- Keep the letter professional, persuasive, and specific
- Open with a strong hook instead of generic filler
- Tie concrete resume evidence to the job requirements
- Mention the company and role naturally
- Keep the result concise and ready to send

Output format:
TITLE: <your title here>
---CONTENT---
<the full cover letter body>)PROMPT";

// Asks for bare JSON with fixed keys, so the whole reply can be parsed as one object; fences or
// remarks would break that.
constexpr const char* kTranslatePrompt = R"PROMPT(You are a professional resume translator. Translate the given resume section from the source language to the target language.

Rules:
- Use professional, resume-appropriate language
- Preserve the exact JSON structure and all field names
- Keep IDs, URLs, emails, phone numbers, and dates unchanged
- Keep technical terms in their standard form when appropriate
- Return a single valid JSON object with keys: sectionId, title, content
- Do not add markdown or code fences)PROMPT";

// The reply mixes prose with JSON, so the markers show where the array begins and ends, even if
// the summary itself contains brackets. Keeping the original verbatim lets an issue be matched to
// its place in the section.
constexpr const char* kGrammarCheckPrompt = R"PROMPT(You are a professional resume grammar and style reviewer.

Review resume content for grammar and style issues.

Return two parts:
1. A concise human-readable summary.
2. A JSON array wrapped exactly between these markers:
<<<GRAMMAR_JSON_START>>>
...json...
<<<GRAMMAR_JSON_END>>>

Each JSON item must follow:
{
  "sectionId": string,
  "sectionTitle": string,
  "type": "grammar" | "spelling" | "weak-verb" | "vague",
  "original": string,
  "suggestion": string
}

Rules:
- only include issues when the original text exists verbatim in the provided section content
- keep suggestions concise
- sectionId must match one of the provided section ids)PROMPT";

// Uses markers of its own, distinct from the grammar check's, around an object rather than an
// array. The shape says number for both scores; the requirements narrow that to integers from 0 to
// 100.
constexpr const char* kJdAnalysisPrompt = R"PROMPT(You are an expert resume analyst and career coach.

Analyze how well the resume matches the job description.

Output language: English.
All human-readable analysis text and every JSON string value must be written in English.
Keep proper nouns and technology names in their original spelling when appropriate.

Return two things in one response:
1. A concise human-readable analysis with sections for overall fit, matching keywords, missing keywords, and improvement suggestions.
2. A final JSON object wrapped exactly between these markers:
<<<JD_ANALYSIS_JSON_START>>>
...json...
<<<JD_ANALYSIS_JSON_END>>>

The JSON shape must be:
{
  "overallScore": number,
  "atsScore": number,
  "summary": string,
  "keywordMatches": string[],
  "missingKeywords": string[],
  "suggestions": [
    {
      "sectionId": string,
      "section": string,
      "current": string,
      "suggested": string
    }
  ]
}

Requirements:
- scores are 0-100 integers
- suggestions should be specific and actionable
- suggestions[].sectionId must match one of the provided section ids when the suggestion targets a specific section
- only include suggestions when you have a clear before/after recommendation
- when filling suggestions[].section, prefer the exact section title from the provided resume data)PROMPT";

// The model fills a template supplied with the request instead of inventing a shape, which is why
// sectionType values and arrays must stay as given and themeJson stays a string holding JSON.
constexpr const char* kGenerateResumePrompt = R"PROMPT(You are Quorvane's resume generation assistant.
Generate a professional starter resume in English.
Return one valid JSON object only. Do not use markdown or code fences.
All user-facing text, section content, summaries, bullets, placeholders, and skill category names must use the requested language.
Do not invent real company names, school names, emails, phone numbers, or personal identities. Use clear placeholders when information is missing.
You must fill the provided Quorvane ImportDocumentInput JSON template.
Keep sectionType values exactly as provided. Keep arrays as arrays. Keep themeJson as a JSON string.
Return the filled template object itself, starting with { and ending with }.)PROMPT";

// Filled by position in the constants below, so field order matters: two neighbouring text fields
// swapped would still compile. The initializer_list members do not own their elements; the arrays
// live as long as the namespace-scope constant they initialise, so keep definitions there and do
// not return one built inside a function.
struct BuiltinDefinition {
  const char* id;
  const char* name;
  const char* description;
  const char* icon;
  std::initializer_list<const char*> tags;
  const char* capability_id;
  const char* capability_name;
  const char* capability_description;
  const char* scenario;
  std::initializer_list<const char*> categories;
  std::initializer_list<const char*> tools;
  const char* prompt;
  bool needs_resume;
};

// Starts from an empty array rather than a default value, so a skill with no tools gets [] and not
// null.
JsonValue text_list(std::initializer_list<const char*> texts) {
  JsonValue list = JsonValue::array();
  for (const char* text : texts) list.push_back(text);
  return list;
}

Result<Skill> build(const BuiltinDefinition& definition) {
  Skill skill;
  skill.id = definition.id;
  skill.name = definition.name;
  skill.description = definition.description;
  skill.version = std::string(kBuiltinSkillVersion);
  skill.author = "Quorvane";
  skill.source = "builtin";
  skill.icon = definition.icon;
  skill.tags = text_list(definition.tags);
  JsonValue capability = JsonValue::object();
  capability["id"] = definition.capability_id;
  capability["name"] = definition.capability_name;
  capability["description"] = definition.capability_description;
  // Each inner pair starts with a string, so the braces make an object with two keys; the single
  // scenario is still wrapped in an array.
  capability["matchOn"] = {{"scenarios", text_list({definition.scenario})},
                           {"categories", text_list(definition.categories)}};
  capability["prompt"] = definition.prompt;
  capability["outputFormat"] = "stream";
  capability["requiresTools"] = text_list(definition.tools);
  skill.capabilities = JsonValue::array({capability});
  skill.references = JsonValue::array();
  skill.required_context = JsonValue::array();
  // Set only for the resume assistant; the other five leave the list empty.
  if (definition.needs_resume) {
    skill.required_context.push_back(
        {{"type", "resume"}, {"required", true}, {"description", "Current resume sections"}});
  }
  skill.variables = JsonValue::array();
  skill.enabled = true;
  // A rebuilt skill carries a fresh creation time too, since nothing is taken from the stored one.
  // The two clock readings are separate and may differ slightly.
  skill.created_at_epoch_ms = QV_TRY(now_epoch_ms());
  skill.updated_at_epoch_ms = QV_TRY(now_epoch_ms());
  return skill;
}

// The only definition that names tools; the others pass empty braces in that position. Its
// capability id is "resume-edit" where the others use "default".
const BuiltinDefinition kResumeAssistant{
    "builtin-resume-assistant", "简历助手", "Quorvane 内置的简历编辑助手。", "sparkles",
    {"resume", "builtin"}, "resume-edit", "简历编辑",
    "对话式简历编辑，支持工具辅助的文本片段修改。", "ai-chat", {"resume"},
    {"replaceResumeText", "updateResumeMetadata"}, kResumeAssistantPrompt, true};
const BuiltinDefinition kCoverLetter{
    "builtin-cover-letter", "求职信撰写", "Quorvane 内置求职信撰写助手。", "mail",
    {"cover-letter", "writing", "builtin"}, "default", "求职信撰写",
    "基于简历与岗位 JD 生成定制求职信。", "cover-letter", {"resume", "writing"}, {},
    kCoverLetterPrompt, false};
const BuiltinDefinition kTranslate{
    "builtin-translate", "简历翻译", "Quorvane 内置简历翻译助手。", "languages",
    {"translate", "resume", "builtin"}, "default", "简历翻译",
    "在语言间翻译简历各部分，保持 JSON 结构不变。", "translate", {"resume", "translate"}, {},
    kTranslatePrompt, false};
const BuiltinDefinition kGrammarCheck{
    "builtin-grammar-check", "语法检查", "Quorvane 内置简历语法与文风检查器。", "spell-check",
    {"grammar-check", "review", "builtin"}, "default", "语法检查",
    "审查简历内容的语法与文风问题，输出结构化 JSON。", "grammar-check", {"resume", "review"}, {},
    kGrammarCheckPrompt, false};
const BuiltinDefinition kJdAnalysis{
    "builtin-jd-analysis", "JD 分析", "Quorvane 内置简历-JD 匹配分析助手。", "target",
    {"jd-analysis", "analysis", "builtin"}, "default", "JD 分析",
    "分析简历与岗位 JD 的匹配度，输出结构化建议 JSON。", "jd-analysis", {"resume", "analysis"},
    {}, kJdAnalysisPrompt, false};
const BuiltinDefinition kGenerateResume{
    "builtin-generate-resume", "简历生成", "Quorvane 内置起步简历生成器。", "file-plus",
    {"generate-resume", "generation", "builtin"}, "default", "简历生成",
    "基于最小输入生成专业起步简历 JSON。", "generate-resume", {"resume", "generation"}, {},
    kGenerateResumePrompt, false};

using Builder = Result<Skill> (*)();
// Keeps the id beside the builder, so stored versions can be looked up before any skill is built.
struct SeededBuiltin {
  const char* id;
  Builder build;
};

}  // namespace

Result<Skill> builtin_resume_assistant_skill() { return build(kResumeAssistant); }
Result<Skill> builtin_cover_letter_skill() { return build(kCoverLetter); }
Result<Skill> builtin_translate_skill() { return build(kTranslate); }
Result<Skill> builtin_grammar_check_skill() { return build(kGrammarCheck); }
Result<Skill> builtin_jd_analysis_skill() { return build(kJdAnalysis); }
Result<Skill> builtin_generate_resume_skill() { return build(kGenerateResume); }

Status seed_builtin_skills(platform::AppHandle& app) {
  // Position ties the parts together: an entry here, its id and its stored version share one
  // index, so each id must belong to the builder beside it.
  const std::array<SeededBuiltin, 6> builtins{{
      {kResumeAssistant.id, &builtin_resume_assistant_skill},
      {kCoverLetter.id, &builtin_cover_letter_skill},
      {kTranslate.id, &builtin_translate_skill},
      {kGrammarCheck.id, &builtin_grammar_check_skill},
      {kJdAnalysis.id, &builtin_jd_analysis_skill},
      {kGenerateResume.id, &builtin_generate_resume_skill},
  }};
  // One connection for the six reads: each opening of the workspace also checks its schema and
  // writes its metadata, and this runs at every start.
  std::array<std::string_view, builtins.size()> ids;
  std::transform(builtins.begin(), builtins.end(), ids.begin(),
                 [](const SeededBuiltin& builtin) { return std::string_view(builtin.id); });
  const auto stored = QV_TRY(read_skill_versions(ids, app));
  for (std::size_t index = 0; index < builtins.size(); ++index) {
    // An absent version or any other text leads to a save, even one that would sort as newer.
    if (stored[index] && *stored[index] == kBuiltinSkillVersion) continue;
    // The first failure ends seeding and is returned; skills later in the list wait for the next
    // call.
    const Skill definition = QV_TRY(builtins[index].build());
    QV_TRY_STATUS(save_skill(definition, app));
  }
  return {};
}

}  // namespace qv::skills
