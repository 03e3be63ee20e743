/*
 * Converts snapshot envelopes to and from JSON, and renders settings as the text to hash.
 */
#include "sync/snapshot_envelope.h"

#include "support/records/record_writer.h"
#include "workspace/settings_store.h"

namespace qv::sync {

// Restore hashes this text again from the parsed settings, so changing its form makes existing
// snapshots fail their digest check.
std::string settings_digest_text(const workspace::WorkspaceSettingsDocument& document) {
  return workspace::settings_document_reply(document);
}

std::string snapshot_envelope_to_pretty_json(const WebdavSnapshotEnvelope& envelope) {
  return write_indented_json(envelope);
}

Result<WebdavSnapshotEnvelope> parse_webdav_snapshot_envelope(std::string_view bytes) {
  return read_json_text_as<WebdavSnapshotEnvelope>(bytes);
}

}  // namespace qv::sync
