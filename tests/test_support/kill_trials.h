// How often a kill loop repeats one kill. The repeats catch what varies between runs (timing of
// the keyring, the server, the disk), which the plain build covers in full. Under the
// sanitizers every process start and step costs several times as much, and what they add, a bad
// read or write on the path that the kill cuts, shows in any trial; a quarter of the repeats
// keeps that check without making the sanitizer pass the longest part of a two-core run.
#pragma once

namespace qv::test {

constexpr int kill_trials(int plain) {
#ifdef __SANITIZE_ADDRESS__
  return plain / 4;
#else
  return plain;
#endif
}

}  // namespace qv::test
