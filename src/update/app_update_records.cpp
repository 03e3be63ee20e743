/*
 * Writes the updater's two records as JSON objects, where the order of the member calls sets the
 * order of the keys.
 */
#include "update/app_update_records.h"

namespace qv::update {

void write_json(JsonWriter& out, const AppUpdateCheck& check) {
  JsonObjectWriter object(out);
  object.member("checkedAtEpochMs", check.checked_at_epoch_ms);
  object.member("updateAvailable", check.update_available);
  object.member("currentVersion", check.current_version);
  object.member("latestVersion", check.latest_version);
  object.member("target", check.target);
  object.member("downloadUrl", check.download_url);
  object.member("notes", check.notes);
  object.member("pubDate", check.pub_date);
  object.member("force", check.force);
  object.member("minSupportedVersion", check.min_supported_version);
}

// Started carries the version but no length, Progress carries the length if the server gave one
// but no version, and Installing and Finished carry both.
void write_json(JsonWriter& out, const AppUpdateProgress& progress) {
  JsonObjectWriter object(out);
  object.member("event", progress.event);
  object.member("contentLength", progress.content_length);
  object.member("downloaded", progress.downloaded);
  object.member("version", progress.version);
}

}  // namespace qv::update
