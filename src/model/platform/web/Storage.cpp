/*
 * Maps paths to localStorage keys by their last slash-separated step, and passes to the page's
 * script whether waits are allowed, as Module.storageWaitsAllowed.
 */
#include "platform/web/Storage.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, js_storage_set_waits_allowed, (int allowed), {
    Module["storageWaitsAllowed"] = !!allowed;
});
// clang-format on

std::string WebStorage::KeyOf(const std::string& Path)
{
    const size_t separator = Path.find_last_of('/');
    return separator == std::string::npos ? Path : Path.substr(separator + 1);
}

void WebStorage::SetWaitsAllowed(bool Allowed)
{
    js_storage_set_waits_allowed(Allowed ? 1 : 0);
}
