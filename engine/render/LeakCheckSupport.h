#pragma once
// Support for runs under LeakSanitizer (scripts/test --sanitize).

namespace Engine {

/// In a build with AddressSanitizer: keeps the GL driver's libraries loaded from now on (call it
/// once a context exists). Mesa unloads its driver when the last context goes; the driver's
/// caches, reachable from its own globals until then, would be reported as leaks from an
/// "<unknown module>" that no suppression can name. Kept loaded, the driver is scanned like any
/// library. Does nothing in other builds.
void KeepGraphicsDriverLoadedForLeakChecks();

}  // namespace Engine
