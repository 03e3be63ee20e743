// The built-in AI providers' base addresses and models: the values a new settings document,
// the seeded database settings row and the domain contract all carry. The hosts are settings
// of this build; the paths are fixed.
#pragma once

#include <string_view>

namespace qv {

inline constexpr std::string_view kOpenAiDefaultBaseUrl = "https://api.openai.com/v1";
inline constexpr std::string_view kAnthropicDefaultBaseUrl = "https://api.anthropic.com";
inline constexpr std::string_view kGeminiDefaultBaseUrl =
    "https://generativelanguage.googleapis.com/v1beta";
inline constexpr std::string_view kOrcaRouterDefaultBaseUrl = "https://api.orcarouter.ai/v1";

inline constexpr std::string_view kOpenAiDefaultModel = "gpt-4o";
inline constexpr std::string_view kAnthropicDefaultModel = "claude-sonnet-4-20250514";
inline constexpr std::string_view kGeminiDefaultModel = "gemini-2.0-flash";
inline constexpr std::string_view kOrcaRouterDefaultModel = "orcarouter/free";

}  // namespace qv
