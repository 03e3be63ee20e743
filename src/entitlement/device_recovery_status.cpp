/*
 * Turns the recovery status into a JSON object: one overload writes a single candidate, the other
 * the source in use and the candidates array, with member names independent of the C++ field
 * names.
 */
#include "entitlement/device_recovery_status.h"

namespace qv::entitlement {

void write_json(JsonWriter& out, const DeviceRecoveryCandidate& candidate) {
  JsonObjectWriter object(out);
  object.member("source", candidate.source);
  object.member("state", candidate.state);
  object.member("deviceHint", candidate.device_hint);
  object.member("accountHint", candidate.account_hint);
  object.member("creditsMilli", candidate.credits_milli);
}

void write_json(JsonWriter& out, const DeviceRecoveryStatus& status) {
  JsonObjectWriter object(out);
  object.member("active", status.active);
  object.member("candidates", status.candidates);
}

}  // namespace qv::entitlement
