#pragma once
// The page's storage behind the file layer: files are entries of the browser's localStorage, one
// for each file name, holding the file's text; a lock is a Web Lock of the same name, which every
// tab of the site shares.

#include <string>

namespace WebStorage {

// The entry a path names: its last step, so that "./score.ini" and "/score.ini" are "score.ini".
std::string KeyOf(const std::string& Path);

// While the page is being left nothing may wait, as the page may be gone before a wait ends: a
// lock is then taken at once, without waiting for the other tabs.
void SetWaitsAllowed(bool Allowed);

} // namespace WebStorage
