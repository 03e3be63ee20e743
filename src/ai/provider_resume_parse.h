// A resume's text turned into a ParsedResumeDocument by one direct, non-streamed request to
// the user's own provider with the key from the vault. Each provider family is asked in its
// own request form (chat completions, messages, generateContent), personal data is masked
// before the text leaves and put back into the answer, and the key goes only to the address
// and over the transport the provider rules allow. Nothing is stored.
#pragma once

#include <filesystem>

#include "ai/ai_inputs.h"
#include "ai/provider_http.h"
#include "platform/credential_store.h"
#include "platform/secret_service_credential_store.h"
#include "storage/documents/parsed_resume_document.h"
#include "support/result.h"

namespace qv::ai {

// Checks the length, resolves the provider, sends the parser messages and converts the answer;
// one message for every failure.
Result<documents::ParsedResumeDocument> parse_resume_with_provider(
    const std::filesystem::path& workspace_root, const ParseMarkdownResumeInput& input,
    const ProviderClient& client = kCompletionClient,
    platform::CredentialStore& store = platform::system_credential_store());

}  // namespace qv::ai
