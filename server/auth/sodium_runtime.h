#pragma once

// libsodium must be initialised once per process before any of its functions
// run (it picks its implementations and seeds its generator). Every auth
// module calls this first; it is cheap after the first call and thread-safe.
namespace auth {

// Throws StateError when the library cannot start (no entropy source).
void ensureSodium();

} // namespace auth
