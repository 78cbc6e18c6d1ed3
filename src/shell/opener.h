#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <string_view>

#include "lib/json.h"
#include "lib/result.h"

namespace reelwise::shell {

// Only web, mail and phone addresses may be opened; local files and everything else may not.
bool is_openable_address(std::string_view url);

// Opens the address with the system's default handler; null once handed over.
Result<Json> open_address(GtkWindow* parent, const std::string& url);

// Shows the file selected in the file manager (org.freedesktop.FileManager1), or opens its folder
// when no file manager answers. `done` gets null, or the error of the fallback.
void reveal_file(const std::string& path, std::function<void(Result<Json>)> done);

}  // namespace reelwise::shell
