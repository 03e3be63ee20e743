// The direct AI providers' settings: the built-in base address and model of each provider id,
// and the command that stores one provider's address and model (and optionally the default
// provider and the resume-import vision model) in the workspace settings document. Keys are
// never part of the settings; they live in the vault under "provider.<id>.api_key".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ai/ai_inputs.h"
#include "platform/app_handle.h"
#include "support/result.h"
#include "workspace/settings_document.h"

namespace qv::ai {

// Looked up by the exact id; "anthropic", "gemini" and "orcarouter" have their own, every other
// text gets OpenAI's.
std::string default_provider_base_url(std::string_view provider_id);
std::string default_provider_model(std::string_view provider_id);

// The vault key of a provider's API key: "provider." + id + ".api_key".
std::string provider_key_name(std::string_view provider_id);

// Fails with "unsupported provider '…'" (the name trimmed) before reading anything; otherwise
// changes the document under the settings lock and answers it as stored.
Result<workspace::WorkspaceSettingsDocument> update_provider_config(
    const std::filesystem::path& workspace_root, const ProviderConfigUpdateInput& input);

// The command's body.
Result<workspace::WorkspaceSettingsDocument> update_ai_provider_settings(
    const ProviderConfigUpdateInput& input, platform::AppHandle& app);

}  // namespace qv::ai
