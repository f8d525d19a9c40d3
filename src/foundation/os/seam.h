#pragma once

namespace dvrlink {

/// A named point in the library at which a test can hold a thread or act on it, to force one order of events
/// between threads. Outside the tests no hook is set, and a seam costs one atomic load.
///
/// Name a point for the code that reaches it, as "download.before_unpause_wait", and keep the names unique.
using SeamHook = void (*)(const char* point);
void OSReachSeam(const char* point);
void OSSetSeamHook(SeamHook hook);

}  // namespace dvrlink
