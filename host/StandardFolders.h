#pragma once

#include <string>

namespace host {

// The user's folders for the app, as absolute paths without a trailing "/", created (with
// their parents) when missing. Settings: KITE_DOCUMENTS, default $XDG_DATA_HOME/ringtoss
// (~/.local/share/ringtoss); KITE_CACHES, default $XDG_CACHE_HOME/ringtoss
// (~/.cache/ringtoss). A relative setting counts from the working folder. The path is
// answered even when it cannot be created; writing there then fails.
std::string documentsFolder();
std::string cachesFolder();

}  // namespace host
